/*
 * Keeps a dictionary in step with its workbook. Load reads the file and then registers a watch,
 * whose callback reads the same path again through the same object. A failed reload is logged and
 * kept as the last error.
 */
#include "Mimics/DrawingD2D/TranslationTableWatch.h"

#include "Mimics/DrawingLib/Text/Dictionary.h"
#include "Mimics/DrawingLib/Xml/LineNumberError.h"

#include <QString>
#include <QtGlobal>

namespace Drawing::Windows {

TranslationTableWatch::TranslationTableWatch(Dictionary& dictionary, FileChangeWatcher& watcher)
    : _dictionary(dictionary)
    , _watcher(watcher)
{}

TranslationTableWatch::~TranslationTableWatch() = default;

bool TranslationTableWatch::Load(const StringBuffer& path, StringBuffer* errorText)
{
    // Drops the former watch first, so a failed load leaves no watch on the old path.
    _token.reset();
    _path = path;
    if (!_dictionary.Load(path, _files, errorText))
        return false;
    // The callback gets a raw pointer to this object; _token is declared last and therefore
    // destroyed before the members the callback uses.
    _token = _watcher.WatchFile(QString::fromStdU16String(std::u16string(path.View())), &OnWorkbookChanged, this, true);
    return true;
}

void TranslationTableWatch::OnWorkbookChanged(void* context)
{
    auto* self = static_cast<TranslationTableWatch*>(context);
    StringBuffer error;
    try {
        if (self->_dictionary.Reload(self->_path, self->_files, &error)) {
            ++self->_reloads;
            return;
        }
    } catch (const LineNumberError& lineError) {
        // Load lets this error through to its caller; here it becomes text.
        error.Format(u"line %u", lineError.GetLine());
    }
    // The translations read before stay; the next change tries again.
    self->_lastError = error;
    qWarning("Translation table %s not reloaded: %s",
             qUtf8Printable(QString::fromStdU16String(std::u16string(self->_path.View()))),
             qUtf8Printable(QString::fromStdU16String(std::u16string(error.View()))));
}

} // namespace Drawing::Windows
