// The plain-Qt floor of the module's window: the same widgets, ending at the
// first painted frame.
//   plain_window [--naive] TABS ROW_ITEMS RESULTS PICTURE.svg|- [TAB_IMAGE...]
// By default the widgets are built the way the module builds them: its tab bar
// (SheetTabBar, which measures each tab once) and its entry fields
// (EntryComboBox: one shared bare completer, the list popup made when it first
// opens). With --naive they are built the way a plain Qt program builds them
// (QTabBar, QComboBox::setEditable), which pays a relayout of every tab per
// inserted tab and a completer per combo box: a floor the module beats.
// TABS tabs in a tab bar, the first ones with the given images as icons; one
// row per entry of ROW_ITEMS (comma-separated list sizes: a label, an editable
// combo box holding that many items, a unit); a results list of RESULTS rows
// (description, value, unit); an SVG picture; a menu bar with the module's
// menus; a check and an accept button.
//
// What it leaves out, against the module's start-up: the sheet list, data,
// proof, message and ini files and the two host libraries (no sheet is loaded:
// tab texts and list items are made up here), the form's rules (fonts from
// calc.ini, places in twips, tab order, proofs), the session and the host's bus.
// It does read and draw the picture and read the tab images, as the module does.
#include "first_paint.h"
#include "forms/widgets/entry_combo_box.h"
#include "forms/widgets/sheet_tab_bar.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSvgRenderer>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

class SvgPicture final : public QFrame {
public:
    SvgPicture(const QString& file, QWidget* parent) : QFrame(parent), renderer_(file) {
        setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        setMinimumSize(240, 180);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QFrame::paintEvent(event);
        QPainter painter(this);
        renderer_.render(&painter, contentsRect().adjusted(6, 6, -6, -6));
    }

private:
    QSvgRenderer renderer_;
};

void AddMenus(QMenuBar& bar) {
    QMenu* file = bar.addMenu("&File");
    file->addAction("&Open calculation...");
    file->addAction("&Save calculation...");
    file->addSeparator();
    file->addAction("E&xit");
    QMenu* transfer = bar.addMenu("T&ransfer");
    transfer->addAction("&Copy calculation");
    transfer->addAction("&Paste calculation");
    QMenu* tools = bar.addMenu("&Tools");
    tools->addAction("&Measure in drawing");
    tools->addSeparator();
    tools->addAction("&Protocol");
    bar.addAction("&Help");
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    bench::EndProcessAtFirstPaint();
    QStringList arguments = QApplication::arguments();
    const bool naive = arguments.size() > 1 && arguments[1] == "--naive";
    if (naive) {
        arguments.removeAt(1);
    }
    if (arguments.size() < 5) {
        return 2;
    }
    const int tabs = arguments[1].toInt();
    const QStringList rowItems = arguments[2].split(',');
    const int results = arguments[3].toInt();
    const QString picture = arguments[4] == "-" ? QString() : arguments[4];
    const QStringList tabImages = arguments.mid(5);

    QMainWindow window;
    window.setWindowTitle("Part calculation");
    AddMenus(*window.menuBar());
    auto* client = new QWidget(&window);
    window.setCentralWidget(client);
    auto* column = new QVBoxLayout(client);

    QTabBar* tabBar = naive ? new QTabBar(client) : new partcalc::SheetTabBar(client);
    tabBar->setExpanding(false);
    tabBar->setUsesScrollButtons(true);
    for (int t = 0; t < tabs; ++t) {
        const QString text = QString("Part type %1").arg(t + 1);
        if (t < tabImages.size()) {
            const QPixmap image(tabImages[t]);
            tabBar->addTab(QIcon(image), text);
            tabBar->setIconSize(tabBar->iconSize().expandedTo(image.size()));
        } else {
            tabBar->addTab(text);
        }
    }
    column->addWidget(tabBar);

    auto* page = new QHBoxLayout;
    column->addLayout(page);
    auto* frame = new QGroupBox("Parameters", client);
    auto* grid = new QGridLayout(frame);
    const auto bareCompleter = partcalc::EntryComboBox::MakeBareCompleter();
    for (int r = 0; r < rowItems.size(); ++r) {
        grid->addWidget(new QLabel(QString("Parameter %1").arg(r + 1), frame), r, 0);
        QComboBox* combo = nullptr;
        if (naive) {
            combo = new QComboBox(frame);
            combo->setEditable(true);
        } else {
            combo = new partcalc::EntryComboBox(frame, *bareCompleter);
        }
        const int items = rowItems[r].toInt();
        for (int i = 1; i <= items; ++i) {
            combo->addItem(QString::number(i * (r + 1)));
        }
        combo->setEditText(QString::number(r + 1));
        grid->addWidget(combo, r, 1);
        grid->addWidget(new QLabel("mm", frame), r, 2);
    }
    page->addWidget(frame);
    auto* side = new QVBoxLayout;
    page->addLayout(side);
    if (!picture.isEmpty()) {
        side->addWidget(new SvgPicture(picture, client));
    }
    if (results > 0) {
        auto* pane = new QGroupBox("Results", client);
        auto* values = new QTreeWidget(pane);
        values->setColumnCount(3);
        values->setHeaderLabels({"Value", "", "Unit"});
        values->setRootIsDecorated(false);
        for (int r = 0; r < results; ++r) {
            values->addTopLevelItem(new QTreeWidgetItem(
                {QString("Computed value %1").arg(r + 1), QString::number(r * 1.25), "mm"}));
        }
        (new QVBoxLayout(pane))->addWidget(values);
        page->addWidget(pane);
    }
    side->addStretch();
    side->addWidget(new QPushButton("Ch&eck", client));
    side->addWidget(new QPushButton("&Accept", client));

    window.show();
    return QApplication::exec();
}
