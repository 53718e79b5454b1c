#pragma once

#include <QFrame>
#include <QImage>
#include <QString>
#include <filesystem>
#include <memory>
#include <string>

class QSvgRenderer;

namespace partcalc {

// The file a picture name stands for: a relative name lies in the data files'
// directory, and a name that differs only in letter case is found.
std::filesystem::path PictureFile(const std::string& name,
                                  const std::filesystem::path& dataDirectory);

// Shows a picture file scaled to fit without distortion: SVG drawings and the
// raster formats Qt reads. A missing or unreadable file shows an empty view.
// A click reports itself; what it opens is the form's business.
class PictureView final : public QFrame {
    Q_OBJECT
public:
    explicit PictureView(QWidget* parent = nullptr);
    ~PictureView() override;

    // Where relative picture names lie.
    void SetDataDirectory(std::filesystem::path directory) {
        dataDirectory_ = std::move(directory);
    }
    const std::filesystem::path& DataDirectory() const { return dataDirectory_; }
    // The picture's name, as the sheet gives it (see PictureFile).
    void SetPicture(const std::string& file);
    const std::string& Picture() const { return picture_; }
    // True when the file was read as a picture.
    bool HasPicture() const;
    // Where the picture is drawn inside the view, in the view's pixels.
    QRectF PictureRect() const;

signals:
    void Clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::string picture_;
    std::filesystem::path dataDirectory_;
    std::unique_ptr<QSvgRenderer> svg_;
    QImage image_;
};

} // namespace partcalc
