#include "forms/widgets/proof_marks.h"

#include "forms/widgets/results_pane.h"
#include "forms/widgets/template_form_window.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QStringList>

namespace partcalc {

namespace {

// A round mark with an exclamation point, as high as the label's text.
QPixmap MarkPixmap(int size, qreal ratio) {
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kMarkColor);
    painter.drawEllipse(QRectF(0.5, 0.5, size - 1.0, size - 1.0));
    painter.setBrush(Qt::white);
    const qreal w = size / 7.0;
    painter.drawRoundedRect(QRectF((size - w) / 2, size * 0.2, w, size * 0.38), w / 2, w / 2);
    painter.drawEllipse(QRectF((size - w) / 2, size * 0.66, w, w));
    return pixmap;
}

} // namespace

ProofMarks::ProofMarks(TemplateFormWindow& window) : window_(window) {}

ProofMarks::~ProofMarks() {
    for (const QPointer<QLabel>& mark : marks_) {
        delete mark.data();
    }
}

QLabel* ProofMarks::Mark(int k) const {
    if (k < 1 || static_cast<std::size_t>(k) > marks_.size()) {
        return nullptr;
    }
    return marks_[static_cast<std::size_t>(k) - 1].data();
}

void ProofMarks::Update(const SheetResults& results) {
    const int rows = window_.RowCount();
    // Marks of rows that a smaller sheet no longer has go too.
    const int count = std::max(rows, static_cast<int>(marks_.size()));
    for (int k = 1; k <= count; ++k) {
        const auto messages = k <= rows ? results.MessagesOfRow(static_cast<std::int16_t>(k))
                                        : std::vector<std::string>{};
        QComboBox* combo = k <= rows ? window_.Combo_L(k) : nullptr;
        const bool show = !messages.empty() && combo != nullptr && combo->isVisible();
        if (static_cast<std::size_t>(k) > marks_.size()) {
            if (!show) {
                continue;
            }
            marks_.resize(static_cast<std::size_t>(k));
        }
        QPointer<QLabel>& mark = marks_[static_cast<std::size_t>(k) - 1];
        if (!show) {
            if (mark) {
                mark->hide();
                mark->setToolTip({});
                mark->setAccessibleName({});
            }
            continue;
        }
        if (!mark) {
            mark = new QLabel(window_.Frame1());
            mark->setObjectName(QStringLiteral("ProofMark(%1)").arg(k));
        }
        const int size = std::max(8, combo->fontMetrics().height() - 2);
        mark->setPixmap(MarkPixmap(size, mark->devicePixelRatioF()));
        const QRect field = combo->geometry();
        mark->setGeometry(field.left() - size - 3, field.center().y() - size / 2, size, size);
        QStringList texts;
        for (const std::string& message : messages) {
            texts << QString::fromStdString(message);
        }
        mark->setToolTip(texts.join('\n'));
        mark->setAccessibleName(texts.join(QStringLiteral("; ")));
        mark->show();
        mark->raise();
    }
}

} // namespace partcalc
