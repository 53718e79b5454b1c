#include "forms/widgets/picture_file.h"

#include "util/regular_file.h"

#include <QBuffer>
#include <QImageReader>

namespace partcalc {

namespace {

// Far above any drawing of a part; a bigger file is no picture of ours.
constexpr std::size_t kLargestPicture = 64 * 1024 * 1024;

} // namespace

std::optional<QByteArray> ReadPictureFile(const std::filesystem::path& file) {
    const auto content = ReadRegularFile(file, Links::Follow, kLargestPicture + 1);
    if (!content || content->size() > kLargestPicture) {
        return std::nullopt;
    }
    return QByteArray(content->data(), static_cast<qsizetype>(content->size()));
}

QImage ReadImageFile(const std::filesystem::path& file) {
    auto bytes = ReadPictureFile(file);
    if (!bytes) {
        return {};
    }
    QBuffer buffer(&*bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    return reader.read();
}

} // namespace partcalc
