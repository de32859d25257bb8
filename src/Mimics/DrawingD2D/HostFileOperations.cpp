/*
 * Reads and writes whole files and reads single members of zip packages for the host. Each read
 * gathers its data in a local buffer under a size limit and hands it over only when complete, so
 * the caller's bytes stay unchanged on failure. Failures are reported by returning false, with a
 * message if the caller passed a place for one. Writing replaces the target only after all bytes
 * have been written.
 */
#include "Mimics/DrawingD2D/HostFileOperations.h"

#include <QFile>
#include <QSaveFile>
#include <QString>

#include <zip.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace Drawing::Windows {

namespace {

QString ToQString(const StringBuffer& text)
{
    return QString::fromUtf16(text.c_str(), static_cast<qsizetype>(text.GetStrLen()));
}

// A null errorText means that the caller wants no message; the result of the operation does not
// change.
void SetError(StringBuffer* errorText, const QString& message)
{
    if (errorText == nullptr)
        return;
    const std::u16string text = message.toStdU16String();
    errorText->Assign(text.data(), text.data() + text.size());
}

// 1 MiB, the most the member buffer grows ahead of the bytes that have really arrived.
constexpr std::size_t kReadChunkBytes = std::size_t(1) << 20;

struct ZipArchiveCloser {
    // Discarding closes the archive without writing anything back, which fits an archive opened
    // only for reading.
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

} // namespace

bool HostFileOperations::ReadFileBytes(const StringBuffer& path, std::vector<uint8_t>& bytes, StringBuffer* errorText)
{
    QFile file(ToQString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        SetError(errorText, file.errorString());
        return false;
    }
    const auto tooLarge = [&] {
        SetError(errorText, QStringLiteral("The file is larger than %1 bytes.").arg(kMaxReadFileBytes));
        return false;
    };
    // Refuses a file known to be too large before any memory is reserved for it.
    if (file.size() > static_cast<qint64>(kMaxReadFileBytes))
        return tooLarge();
    // Read in pieces up to the bound: a device or a file growing meanwhile
    // tells no size beforehand.
    std::vector<uint8_t> content;
    try {
        content.reserve(static_cast<std::size_t>(file.size()));
        uint8_t piece[16 * 1024];
        for (;;) {
            const qint64 read = file.read(reinterpret_cast<char*>(piece), sizeof piece);
            if (read < 0) {
                SetError(errorText, file.errorString());
                return false;
            }
            if (read == 0)
                break;
            // Compares with the room left, which cannot go below zero because content never
            // exceeds the limit. With a limit of 100 and 90 bytes held, a piece of 10 is taken and
            // one of 11 refused.
            if (static_cast<std::size_t>(read) > kMaxReadFileBytes - content.size())
                return tooLarge();
            content.insert(content.end(), piece, piece + read);
        }
    } catch (const std::bad_alloc&) {
        SetError(errorText, QStringLiteral("Not enough memory to read the file."));
        return false;
    }
    bytes = std::move(content);
    return true;
}

// Tests whether the path can be opened for reading, so a file that exists but may not be read
// counts as absent.
bool HostFileOperations::FileExists(const StringBuffer& path)
{
    const QByteArray name = QFile::encodeName(ToQString(path));
    std::FILE* file = std::fopen(name.constData(), "r");
    if (file == nullptr)
        return false;
    std::fclose(file);
    return true;
}

bool HostFileOperations::WriteFileBytes(const StringBuffer& path, const uint8_t* bytes, std::size_t byteCount,
                                        StringBuffer* errorText)
{
    // QSaveFile writes to a temporary file and puts it in place of the target on commit, so a
    // failure before that leaves the old content as it was.
    QSaveFile file(ToQString(path));
    if (!file.open(QIODevice::WriteOnly)) {
        SetError(errorText, file.errorString());
        return false;
    }
    // A short write counts as a failure just like -1, otherwise a truncated file could be
    // committed.
    if (file.write(reinterpret_cast<const char*>(bytes), static_cast<qint64>(byteCount))
        != static_cast<qint64>(byteCount)) {
        SetError(errorText, file.errorString());
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        SetError(errorText, file.errorString());
        return false;
    }
    return true;
}

bool HostFileOperations::ReadArchiveMember(const StringBuffer& packagePath, const StringBuffer& memberPath,
                                           std::vector<uint8_t>& bytes, StringBuffer* errorText)
{
    const QByteArray package = QFile::encodeName(ToQString(packagePath));
    int errorCode = 0;
    std::unique_ptr<zip_t, ZipArchiveCloser> archive(zip_open(package.constData(), ZIP_RDONLY, &errorCode));
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, errorCode);
        SetError(
            errorText,
            QStringLiteral("%1\r\n(%2)").arg(QString::fromUtf8(zip_error_strerror(&error)), ToQString(packagePath)));
        // Releases the text that zip_error_strerror returned, so it must follow the building of
        // the message.
        zip_error_fini(&error);
        return false;
    }
    // Zip member names use forward slashes: images\logo.png is looked up as images/logo.png.
    // Messages keep the path as the caller gave it.
    const QByteArray member = ToQString(memberPath).replace(QLatin1Char('\\'), QLatin1Char('/')).toUtf8();
    zip_stat_t stat;
    zip_stat_init(&stat);
    const auto parseName = QStringLiteral("%1\\%2").arg(ToQString(packagePath), ToQString(memberPath));
    // The size must be marked valid too, since the limit and the read loop below rely on it.
    if (zip_stat(archive.get(), member.constData(), 0, &stat) != 0 || (stat.valid & ZIP_STAT_SIZE) == 0) {
        SetError(errorText,
                 QStringLiteral("%1\r\n(%2)").arg(QString::fromUtf8(zip_strerror(archive.get())), parseName));
        return false;
    }
    // Opened by the index found above, so the entry read is the one whose size was looked up.
    // Declared after archive, the file is closed before it.
    std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(archive.get(), stat.index, 0));
    if (!file) {
        SetError(errorText,
                 QStringLiteral("%1\r\n(%2)").arg(QString::fromUtf8(zip_strerror(archive.get())), parseName));
        return false;
    }
    // The declared size is only a claim of the package: bounded before the
    // read, the buffer grown as bytes arrive, and the end checked against it.
    if (stat.size > _maxArchiveMemberBytes) {
        SetError(errorText,
                 QStringLiteral("Member of %1 bytes is larger than the limit of %2 bytes\r\n(%3)")
                     .arg(stat.size)
                     .arg(_maxArchiveMemberBytes)
                     .arg(parseName));
        return false;
    }
    const auto declared = static_cast<std::size_t>(stat.size);
    const auto readError = [&] {
        SetError(errorText,
                 QStringLiteral("%1\r\n(%2)").arg(QString::fromUtf8(zip_file_strerror(file.get())), parseName));
        return false;
    };
    const auto sizeError = [&] {
        SetError(errorText,
                 QStringLiteral("Member does not match its declared size of %1 bytes\r\n(%2)")
                     .arg(stat.size)
                     .arg(parseName));
        return false;
    };
    std::vector<uint8_t> content;
    // A member of 2.5 MiB is asked for in steps of 1, 1 and 0.5 MiB if each read is full. An empty
    // member skips the loop and still goes through the end check.
    while (content.size() < declared) {
        const std::size_t done = content.size();
        const std::size_t chunk = std::min(declared - done, kReadChunkBytes);
        content.resize(done + chunk);
        const zip_int64_t read = zip_fread(file.get(), content.data() + done, chunk);
        if (read < 0)
            return readError();
        // The data ended before the declared size was reached.
        if (read == 0)
            return sizeError();
        // A read may return less than asked for; the unfilled tail is cut off so that
        // content.size() stays the count of bytes received.
        content.resize(done + static_cast<std::size_t>(read));
    }
    // Reading past the end lets libzip check the checksum and the size, and
    // shows a member that inflates to more than it declares.
    uint8_t beyond = 0;
    const zip_int64_t extra = zip_fread(file.get(), &beyond, 1);
    if (extra < 0)
        return readError();
    if (extra > 0)
        return sizeError();
    bytes = std::move(content);
    return true;
}

} // namespace Drawing::Windows
