#include "forms/widgets/picture_view.h"

#include "forms/widgets/picture_file.h"
#include "util/file_paths.h"
#include "util/text_utils.h"
#include "util/trace.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>
#include <filesystem>

namespace partcalc {

namespace {

// Keeps the drawing off the view's border.
constexpr int kMargin = 6;

bool IsSvg(const std::filesystem::path& file) {
    const std::string extension = LowerCase(file.extension().string());
    return extension == ".svg" || extension == ".svgz";
}

} // namespace

std::filesystem::path PictureFile(const std::string& name,
                                  const std::filesystem::path& dataDirectory) {
    std::filesystem::path path(name);
    if (path.is_relative() && !dataDirectory.empty()) {
        path = dataDirectory / path;
    }
    return ResolveCaseInsensitive(path);
}

PictureView::PictureView(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setCursor(Qt::PointingHandCursor);
}

PictureView::~PictureView() = default;

void PictureView::SetPicture(const std::string& file) {
    picture_ = file;
    svg_.reset();
    image_ = QImage();
    if (!file.empty()) {
        const std::filesystem::path path = PictureFile(file, dataDirectory_);
        if (IsSvg(path)) {
            if (const auto bytes = ReadPictureFile(path)) {
                auto renderer = std::make_unique<QSvgRenderer>(*bytes);
                if (renderer->isValid()) {
                    svg_ = std::move(renderer);
                }
            }
        } else {
            image_ = ReadImageFile(path);
        }
        if (!HasPicture()) {
            TraceStep("Slide1: cannot show the picture " + path.string());
        }
    }
    update();
}

bool PictureView::HasPicture() const {
    return svg_ != nullptr || !image_.isNull();
}

QRectF PictureView::PictureRect() const {
    QSizeF size;
    if (svg_) {
        size = svg_->viewBoxF().size();
        if (size.isEmpty()) {
            size = svg_->defaultSize();
        }
    } else if (!image_.isNull()) {
        size = image_.size();
    }
    const QRectF area = QRectF(contentsRect()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
    if (size.isEmpty() || area.isEmpty()) {
        return {};
    }
    size.scale(area.size(), Qt::KeepAspectRatio);
    QRectF target(QPointF(), size);
    target.moveCenter(area.center());
    return target;
}

void PictureView::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    const QRectF target = PictureRect();
    if (target.isEmpty()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (svg_) {
        svg_->render(&painter, target);
    } else {
        painter.drawImage(target, image_);
    }
}

void PictureView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit Clicked();
    }
    QFrame::mouseReleaseEvent(event);
}

} // namespace partcalc
