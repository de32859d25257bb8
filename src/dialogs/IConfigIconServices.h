#pragma once

#include <string>
#include <string_view>

class QWidget;

// What the icon-button dialog asks of the application: the free icon
// button's three settings, the bottom bar that shows it and a file chooser.
// GUI thread.
class IConfigIconServices {
public:
    virtual ~IConfigIconServices() = default;
    virtual std::string Application() const = 0;
    virtual std::string Title() const = 0;
    virtual std::string Icon() const = 0;
    // Writes key (CFGICONAPP, CFGICONTITLE or CFGICONICON) into [Settings]
    // of the station INI and takes the value at once.
    virtual void WriteSetting(std::string_view key, const std::string& value) = 0;
    virtual void ReloadBottomBarIcons() = 0;
    // False when cancelled; the whole path of the chosen file.
    virtual bool ChooseFile(QWidget* parent, const std::u16string& filter, std::u16string& chosen) = 0;
};
