#pragma once

#include <QDialog>
#include <QImage>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

class QLabel;

// "About Zentavial": the splash picture, the machine's physical memory, the
// free space of the working folder's file system and the program's build
// text. Modal; GUI thread.
class CAboutDlg : public QDialog {
public:
    static constexpr int32_t kDialogId = 300;
    static constexpr int32_t kMemory = 1111;
    static constexpr int32_t kDiskFree = 1112;
    static constexpr int32_t kInfo = 1113;
    static constexpr const char* kUnavailable = "Unavailable";

    struct Sources {
        std::filesystem::path logoFolder{};
        std::filesystem::path memoryInfo = "/proc/meminfo";
        // Empty: the current folder.
        std::filesystem::path workingFolder{};
    };

    explicit CAboutDlg(Sources sources, QWidget* parent = nullptr);

    QString FieldText(int32_t id) const;
    const QImage& Picture() const { return _picture; }

    // "%lu KB" of the total memory; empty when the file has no total.
    static std::string MemoryText(const std::filesystem::path& memoryInfo);
    // "%llu KB Free on <mount point>", or "Unavailable" without a free space.
    static std::string DiskFreeText(std::optional<uint64_t> freeBytes, const std::string& mountPoint);
    // The free bytes for this user on the folder's file system.
    static std::optional<uint64_t> FreeBytes(const std::filesystem::path& folder);
    // Where the folder's file system is mounted.
    static std::string MountPoint(const std::filesystem::path& folder);
    // The program's build text, from its version.
    static std::string BuildText();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage _picture;
    QLabel* _memory;
    QLabel* _diskFree;
    QLabel* _info;
};
