#pragma once

#include "forms/model/form_view.h"
#include "forms/model/template_form.h"
#include "forms/window_qt/screen_twips.h"
#include "forms/window_rules/twips.h"

#include <QMainWindow>
#include <QPixmap>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QCompleter;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class QTabBar;

namespace partcalc {

class PictureView;

// The main form's window. It mirrors the form model (every change the model
// reports) and forwards the user's actions to the model's handlers; it keeps
// no rule of its own. Twips become pixels with the screen's logical DPI, after
// the layout factor of the configured font (1 unless the font scaled the form).
class TemplateFormWindow final : public QMainWindow, public FormView {
    Q_OBJECT
public:
    explicit TemplateFormWindow(TwipScale scale = PrimaryScreenScale());
    ~TemplateFormWindow() override;

    // Connects the model whose view this window is, before the model loads:
    // builds the menus and takes over the model's design state.
    void Attach(TemplateForm& form);
    // Shows the window after the model loaded; the first entry field gets
    // the focus, as the first control in the tab order does.
    void ShowForm();

    // The controls, for the module's other windows and for tests.
    QTabBar* TabStrip1() const { return tabBar_; }
    QGroupBox* Frame1() const { return frame_; }
    PictureView* Slide1() const { return slide_; }
    QPushButton* Command1() const { return command1_; }
    QPushButton* Command2() const { return command2_; }
    // What holds the controls, and the area it scrolls in when the window
    // is smaller than the layout.
    QWidget* Client() const { return client_; }
    QScrollArea* ClientScroll() const { return scroll_; }
    // Element k of the control arrays, or null.
    QLabel* Label1(int k) const;
    QComboBox* Combo_L(int k) const;
    QLabel* LblUnit(int k) const;
    QPushButton* CommandExtender(int k) const;
    int RowCount() const { return static_cast<int>(combos_.size()); }
    int ExtenderCount() const { return static_cast<int>(extenders_.size()); }
    QAction* MenuAction(MenuId id) const;
    const TwipScale& Scale() const { return scale_; }

    // From now on every place the model gives is scaled by the factor (combo
    // boxes keep their height), and the controls placed so far are placed
    // again. The model keeps its design places in twips.
    void ScaleLayout(double factor);
    double LayoutFactor() const { return layoutFactor_; }

    // Puts the results pane right of the tab strip; the window grows to hold it.
    void SetResultsPane(QWidget* pane);
    // Enter in a row that is not the last moves to the next row, as Tab
    // does; in the last row it confirms. Off: Enter confirms in every row.
    void SetEnterMovesToNextRow(bool on) { enterMovesToNextRow_ = on; }

    // --- FormView --------------------------------------------------------------
    void TabsCleared() override;
    void TabAdded(std::size_t position, const SheetTab& tab) override;
    void TabSelected(std::size_t position) override;
    void ControlCreated(ControlId id) override;
    void ControlDestroyed(ControlId id) override;
    void ControlMoved(ControlId id, const TwipRect& place) override;
    void VisibleChanged(ControlId id, bool visible) override;
    void BroughtToFront(ControlId id) override;
    void CaptionChanged(ControlId id, const std::string& caption) override;
    void TooltipChanged(ControlId id, const std::string& tooltip) override;
    void PictureChanged(ControlId id, const std::string& picture) override;
    void ApplicationTitleChanged(const std::string& title) override;
    void EntryTextChanged(std::int16_t element, const std::string& text) override;
    void EntryListChanged(std::int16_t element, const std::vector<std::string>& list) override;
    void EntryCaretChanged(std::int16_t element, int caret, int selectionLength) override;
    void EntryTabIndexChanged(std::int16_t element, int tabIndex) override;
    void EntryPopupShown(std::int16_t element) override;
    void FocusChanged(ControlId id) override;
    void MenuChanged(const MenuItem& item) override;
    ClientArea TabStripClientArea() const override;
    bool LoadTabImage(const std::string& file) override;
    int ButtonWidth(const std::string& caption) const override;
    int EntryWidth(const std::vector<std::string>& texts) const override;

signals:
    // The text of an entry field changed, by the user or the program.
    void EntriesChanged();
    // Check ran on a sheet; the message box, if any, is closed.
    void Checked(const partcalc::ProofOutcome& outcome);
    // The user clicked the picture: the picture window should open.
    void PictureRequested();
    // The form was closed and hidden; the module ends.
    void Closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* Widget(ControlId id) const;
    std::optional<ControlId> IdOf(const QObject* object) const;
    void CreateRowControl(ControlId id);
    void CreateExtender(std::int16_t k);
    std::unique_ptr<QComboBox> MakeCombo(std::int16_t k);
    void Place(ControlId id, const TwipRect& place);
    // A place of the model on the screen: scaled by the layout factor, then in
    // pixels. Right and bottom edges are converted on their own, so controls
    // that touch in twips touch in pixels.
    QRect PixelsOf(const TwipRect& place, bool keepHeight = false) const;
    int TwipsOfY(int pixels) const;
    // The size the layout asks for at this font and scale.
    QSize NaturalSize() const;
    // The window takes the layout's size (or keeps a larger one the user
    // gave it), no more than its screen holds.
    void FitWindow();
    // Places the layout in the window; room beyond the layout's size goes to
    // the frame and the results pane.
    void LayOutRoom();
    void UpdateTabOrder();
    bool EntryKey(std::int16_t k, QKeyEvent* event);
    void ShowCutText(QComboBox& combo);
    // Where an entry field keeps its parameter's description.
    static constexpr const char* kDescriptionProperty = "descript";
    void BuildMenus();
    void NotifyClosed();

    TwipScale scale_;
    double layoutFactor_ = 1.0;
    TemplateForm* form_ = nullptr;
    // Set while the window carries out a change the model made, so the
    // change is not reported back to the model as the user's.
    bool applying_ = false;
    bool closed_ = false;
    bool enterMovesToNextRow_ = false;

    QScrollArea* scroll_ = nullptr;
    QWidget* client_ = nullptr;
    QFrame* tabPane_ = nullptr;
    QTabBar* tabBar_ = nullptr;
    QGroupBox* frame_ = nullptr;
    PictureView* slide_ = nullptr;
    QPushButton* command1_ = nullptr;
    QPushButton* command2_ = nullptr;
    QWidget* resultsPane_ = nullptr;
    std::vector<std::unique_ptr<QLabel>> labels_;
    std::unique_ptr<QCompleter> bareCompleter_;
    std::vector<std::unique_ptr<QComboBox>> combos_;
    std::vector<std::unique_ptr<QLabel>> units_;
    std::vector<std::unique_ptr<QPushButton>> extenders_;
    std::vector<int> tabIndexes_;

    // The model's places of the controls that decide the window's size.
    TwipRect formPlace_;
    TwipRect stripPlace_;
    TwipRect command1Place_;
    TwipRect command2Place_;
    TwipRect framePlace_;
    TwipRect slidePlace_;
    QSize natural_;
    bool followsScreen_ = false;

    std::map<std::string, QPixmap> tabImages_;
    std::map<MenuId, QAction*> menuActions_;
    std::map<MenuId, QMenu*> menus_;
};

} // namespace partcalc
