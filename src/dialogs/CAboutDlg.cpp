/*
 * Fills the about box once, in the constructor: static helpers turn the memory file, the working
 * folder and the program version into texts for the labels, and paintEvent draws the splash
 * picture in the space left above them. The helpers answer a failed lookup with an empty text, no
 * value or a fallback, so the dialog still opens when a source cannot be read. The texts are not
 * refreshed while it is open.
 */
#include "dialogs/CAboutDlg.h"

#include "app/servers/SplashPicture.h"
#include "platform/ProgramInfo.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>

CAboutDlg::CAboutDlg(Sources sources, QWidget* parent)
    : QDialog(parent)
    , _picture(SplashPicture::Load(sources.logoFolder))
    , _memory(new QLabel(this))
    , _diskFree(new QLabel(this))
    , _info(new QLabel(this))
{
    setWindowTitle(QStringLiteral("About Zentavial"));
    setObjectName(QStringLiteral("CAboutDlg"));
    // The control number doubles as the object name, so the memory label is found as "1111".
    _memory->setObjectName(QString::number(kMemory));
    _diskFree->setObjectName(QString::number(kDiskFree));
    _info->setObjectName(QString::number(kInfo));

    std::error_code code;
    // If the current folder cannot be found, the path is empty; FreeBytes then gives no value and
    // the line reads "Unavailable".
    const std::filesystem::path folder
        = sources.workingFolder.empty() ? std::filesystem::current_path(code) : sources.workingFolder;
    _memory->setText(QString::fromStdString(MemoryText(sources.memoryInfo)));
    _diskFree->setText(QString::fromStdString(DiskFreeText(FreeBytes(folder), MountPoint(folder))));
    _info->setText(QString::fromStdString(BuildText()));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Phys. Mem:"), _memory);
    form->addRow(QStringLiteral("Disk Free:"), _diskFree);
    form->addRow(QStringLiteral("Info:"), _info);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    // The picture takes the top-left corner at its own size.
    layout->addSpacing(_picture.height());
    layout->addLayout(form);
    layout->addWidget(buttons);
    // The layout does not know of the painted picture, so its width is demanded here.
    setMinimumWidth(_picture.width());
}

QString CAboutDlg::FieldText(int32_t id) const
{
    switch (id) {
    case kMemory:
        return _memory->text();
    case kDiskFree:
        return _diskFree->text();
    case kInfo:
        return _info->text();
    default:
        return {};
    }
}

std::string CAboutDlg::MemoryText(const std::filesystem::path& memoryInfo)
{
    std::ifstream in(memoryInfo);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string key;
        unsigned long kilobytes = 0;
        // A line "MemTotal: 16384 kB" yields the key with its colon and 16384; the unit is not
        // read. Lines without a number in second place are passed over.
        if (fields >> key >> kilobytes && key == "MemTotal:") {
            char text[40];
            std::snprintf(text, sizeof(text), "%lu KB", kilobytes);
            return text;
        }
    }
    return {};
}

std::string CAboutDlg::DiskFreeText(std::optional<uint64_t> freeBytes, const std::string& mountPoint)
{
    if (!freeBytes)
        return kUnavailable;
    char text[64];
    // Whole kilobytes, rounded down: 2047 bytes give 1 KB.
    std::snprintf(text, sizeof(text), "%llu KB Free on ", static_cast<unsigned long long>(*freeBytes / 1024));
    return text + mountPoint;
}

std::optional<uint64_t> CAboutDlg::FreeBytes(const std::filesystem::path& folder)
{
    struct statvfs info {};
    if (folder.empty() || ::statvfs(folder.c_str(), &info) != 0)
        return std::nullopt;
    // f_bavail leaves out blocks reserved for the superuser and counts in units of f_frsize. Both
    // are widened first, so the product is formed in 64 bits.
    return static_cast<uint64_t>(info.f_bavail) * static_cast<uint64_t>(info.f_frsize);
}

std::string CAboutDlg::MountPoint(const std::filesystem::path& folder)
{
    std::error_code code;
    // Links and dots are resolved first, because the walk below goes up by the path's text.
    std::filesystem::path at = std::filesystem::weakly_canonical(folder, code);
    if (code || at.empty())
        return "/";
    struct stat here {};
    if (::stat(at.c_str(), &here) != 0)
        return "/";
    // Up while the parent lies on the same device.
    while (at.has_parent_path() && at.parent_path() != at) {
        struct stat parent {};
        // The device number changes at a mount. If /data is mounted on its own, /data/logs and
        // /data share a device and / has another, so the walk from /data/logs stops at /data.
        if (::stat(at.parent_path().c_str(), &parent) != 0 || parent.st_dev != here.st_dev)
            break;
        at = at.parent_path();
    }
    return at.string();
}

std::string CAboutDlg::BuildText()
{
    const platform::VersionNumber version = platform::ProgramInfo::FileVersion();
    char text[64];
    // At ten digits a number the text has at most 49 characters, which fits the buffer.
    std::snprintf(text, sizeof(text), "Build %u.%u.%u.%u", static_cast<unsigned>(version[0]),
                  static_cast<unsigned>(version[1]), static_cast<unsigned>(version[2]),
                  static_cast<unsigned>(version[3]));
    return text;
}

void CAboutDlg::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), _picture);
}
