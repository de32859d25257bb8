/*
 * Builds the dialogs for filling in a function's parameters, choosing a function, and putting
 * functions on keys. They nest: the key table opens CQORMacroAssignDlg for one key, and that
 * dialog embeds the same FunctionParameterEditor that ConfigureFunctionParameters shows alone.
 * Functions and their names come from the global function list. Each dialog leaves its caller's or
 * its own stored values alone until OK: the parameter editor writes back only in Apply, and the
 * key table works on a copy of the assignment.
 */
#include "app/station/FunctionDialogs.h"

#include "Mimics/DrawingD2D/QtVirtualKeys.h"
#include "app/station/FunctionLibrary.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QString>
#include <QTableWidget>
#include <QVBoxLayout>

#include <functional>
#include <vector>

namespace {

QString FunctionText(const std::u16string& text) { return QString::fromStdU16String(text); }

// One editor per parameter: a list of its choices, else a text field.
class FunctionParameterEditor : public QWidget {
public:
    // Both branches add exactly one reader, so _read[i] belongs to parameter i. The list is held
    // by reference: it must outlive any call of Apply, and its count must not change in between.
    FunctionParameterEditor(CQORParameterList& parameters, QWidget* parent)
        : QWidget(parent)
        , _parameters(parameters)
    {
        auto* form = new QFormLayout(this);
        for (int32_t i = 0; i < parameters.Count(); ++i) {
            const CQORParameter& parameter = parameters.At(i);
            const QString name = FunctionText(parameter.GetName());
            if (!parameter.GetValueOptions().empty()) {
                auto* choices = new QComboBox(this);
                // Editable, so a stored value that is not among the choices is still shown, and
                // one can be typed in.
                choices->setEditable(true);
                for (const auto& [index, text] : parameter.GetValueOptions())
                    choices->addItem(FunctionText(text), index);
                choices->setCurrentText(FunctionText(parameter.GetValue()));
                choices->setObjectName(QStringLiteral("parameter:") + name);
                form->addRow(name, choices);
                // The bare pointer is good for as long as the editor lives, because the control is
                // its child.
                _read.push_back([choices] { return choices->currentText().toStdU16String(); });
            } else {
                auto* field = new QLineEdit(FunctionText(parameter.GetValue()), this);
                field->setObjectName(QStringLiteral("parameter:") + name);
                form->addRow(name, field);
                _read.push_back([field] { return field->text().toStdU16String(); });
            }
        }
    }

    // Reads the controls in the order the constructor made them. Until this runs, the parameter
    // list keeps its old values.
    void Apply()
    {
        for (int32_t i = 0; i < _parameters.Count(); ++i)
            _parameters.At(i).SetValue(_read[static_cast<std::size_t>(i)]());
    }

private:
    CQORParameterList& _parameters;
    // One reader per parameter, hiding whether a list or a text field stands behind it.
    std::vector<std::function<std::u16string()>> _read;
};

// The dialog owns the returned box as its parent, so callers only place it in a layout.
QDialogButtonBox* FunctionDialogButtons(QDialog& dialog)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}

} // namespace

// Returns false on Cancel with the caller's list unchanged. The widgets belong to the dialog and
// go with it when the function returns.
bool ConfigureFunctionParameters(const CQORFunction& function, CQORParameterList& parameters, QWidget* parent)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("functionParameters"));
    dialog.setWindowTitle(FunctionText(function.GetName()));
    auto* layout = new QVBoxLayout(&dialog);
    auto* editor = new FunctionParameterEditor(parameters, &dialog);
    layout->addWidget(editor);
    layout->addWidget(FunctionDialogButtons(dialog));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    editor->Apply();
    return true;
}

// A null text counts as empty; the key dialog passes null for a key that has no function yet.
CQORMacroAssignDlg::CQORMacroAssignDlg(int32_t functionCode, const char16_t* parameters)
    : _functionCode(functionCode)
    , _parameters(parameters != nullptr ? parameters : u"")
{}

CQORMacroAssignDlg::~CQORMacroAssignDlg() = default;

// Returns 1 after OK and 0 after Cancel, or without showing anything when no functions exist. The
// stored code and parameters change only on OK.
int32_t CQORMacroAssignDlg::Show(QWidget* parent)
{
    const auto& functions = CQORFunctionListGetGlobal().Functions();
    if (functions.empty())
        return 0;
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("macroAssign"));
    dialog.setWindowTitle(QStringLiteral("Function"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* choice = new QComboBox(&dialog);
    choice->setObjectName(QStringLiteral("functions"));
    // The code travels as the item's data, so later steps do not depend on row order or on the
    // shown text.
    for (const auto& [code, function] : functions)
        choice->addItem(QString::number(code) + QStringLiteral(" - ") + FunctionText(function->GetName()), code);
    layout->addWidget(choice);

    // The chosen function's parameters, rebuilt with each choice; the stored
    // text fills the start function's.
    std::unique_ptr<CQORParameterList> list;
    FunctionParameterEditor* editor = nullptr;
    // The stored text fits only the function it was saved for. Choosing another function and
    // coming back brings this text again, not what was typed in between.
    const int32_t startCode = _functionCode;
    const std::u16string startText = _parameters;
    auto rebuild = [&](int index) {
        // The old editor refers to the old list, so it goes before the list is replaced. On the
        // first call it is null, which delete accepts.
        delete editor;
        editor = nullptr;
        const int32_t code = choice->itemData(index).toInt();
        const CQORFunction* function = CQORFunctionListGetGlobal().GetFunction(code);
        list = function != nullptr ? function->CreateParameterList() : nullptr;
        // A code without a function, or a function without a list, gets an empty one, so the
        // editor and the later Apply and Convert have something to work on.
        if (list == nullptr)
            list = std::make_unique<CQORParameterList>();
        if (code == startCode)
            list->Define(startText);
        editor = new FunctionParameterEditor(*list, &dialog);
        // Position 1 is right below the function list; the buttons are added after the first
        // rebuild and stay underneath.
        layout->insertWidget(1, editor);
    };
    const int start = choice->findData(startCode);
    // An unknown start code, such as the 0 of an unassigned key, is not found as a rule and falls
    // back to the first function.
    choice->setCurrentIndex(start >= 0 ? start : 0);
    // Called by hand, because the signal is connected only afterwards. Relying on the signal would
    // build no editor when the start row is already the current one.
    rebuild(choice->currentIndex());
    QObject::connect(choice, &QComboBox::currentIndexChanged, &dialog, rebuild);
    layout->addWidget(FunctionDialogButtons(dialog));

    if (dialog.exec() != QDialog::Accepted)
        return 0;
    // Apply has to come before Convert, which turns the list's values into the text to store.
    editor->Apply();
    _functionCode = choice->currentData().toInt();
    _parameters = list->Convert();
    return 1;
}

// The low 16 bits hold the virtual key; the Shift and Ctrl bits are tested on the whole code. A
// key 200 that has no Qt key, with both bits set, reads "Ctrl+Shift+Key 200".
QString KeyCodeText(int32_t keyCode)
{
    const int32_t virtualKey = keyCode & 0xffff;
    const int qtKey = Drawing::Windows::QtKeyFromVirtualKey(virtualKey);
    // The portable form gives the same key names whatever the platform or language.
    QString text = qtKey != 0 && qtKey != Qt::Key_unknown ? QKeySequence(qtKey).toString(QKeySequence::PortableText)
                                                          : QStringLiteral("Key %1").arg(virtualKey);
    // Shift is put in front first and Ctrl after it, so Ctrl leads when both are set.
    if ((keyCode & KeyAssignment::kShiftCodeBit) != 0)
        text.prepend(QStringLiteral("Shift+"));
    if ((keyCode & KeyAssignment::kControlCodeBit) != 0)
        text.prepend(QStringLiteral("Ctrl+"));
    return text;
}

CQORFunctionKeyAssignDlg::CQORFunctionKeyAssignDlg(const KeyAssignment& keys, QWidget* parent)
    : _keys(keys)
    , _parent(parent)
{}

// Returns 1 for OK even if nothing was altered; _changed tells whether the assignment differs.
// Cancel drops the edited copy.
int32_t CQORFunctionKeyAssignDlg::Run()
{
    KeyAssignment edited = _keys;
    QDialog dialog(_parent);
    dialog.setObjectName(QStringLiteral("keyAssign"));
    dialog.setWindowTitle(QStringLiteral("Function keys"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* table = new QTableWidget(0, 3, &dialog);
    table->setObjectName(QStringLiteral("keys"));
    table->setHorizontalHeaderLabels({QStringLiteral("Key"), QStringLiteral("Function"), QStringLiteral("Parameters")});
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->setStretchLastSection(true);
    // A key and its function each read on one line.
    table->setWordWrap(false);
    layout->addWidget(table);

    // Rebuilds the table from the edited copy after each change, so rows are never patched one by
    // one. The index serves as entry position and row alike, and the loop ends when Get finds no
    // further entry.
    auto fill = [&] {
        table->setRowCount(0);
        int32_t key = 0;
        int32_t code = 0;
        std::u16string text;
        for (int32_t i = 0; edited.Get(i, key, code, text); ++i) {
            table->insertRow(i);
            auto* keyItem = new QTableWidgetItem(KeyCodeText(key));
            // Edit and Remove read the key code from here, since the shown text cannot be turned
            // back into it.
            keyItem->setData(Qt::UserRole, key);
            table->setItem(i, 0, keyItem);
            const CQORFunction* function = CQORFunctionListGetGlobal().GetFunction(code);
            // A function this program does not have: its parameters mean
            // nothing here, so only its number is shown.
            table->setItem(i, 1,
                           new QTableWidgetItem(QString::number(code) + QStringLiteral(" - ")
                                                + (function != nullptr ? FunctionText(function->GetName())
                                                                       : QStringLiteral("Unknown"))));
            table->setItem(i, 2, new QTableWidgetItem(function != nullptr ? FunctionText(text) : QString()));
        }
        table->resizeColumnToContents(0);
        table->resizeColumnToContents(1);
    };
    fill();

    auto* keyRow = new QHBoxLayout;
    auto* virtualKey = new QSpinBox(&dialog);
    virtualKey->setObjectName(QStringLiteral("virtualKey"));
    // Fits the 16 bits KeyCodeText reads back as the virtual key, and leaves out 0.
    virtualKey->setRange(1, 0xFFFF);
    auto* shift = new QCheckBox(QStringLiteral("Shift"), &dialog);
    shift->setObjectName(QStringLiteral("shift"));
    auto* ctrl = new QCheckBox(QStringLiteral("Ctrl"), &dialog);
    ctrl->setObjectName(QStringLiteral("ctrl"));
    auto* add = new QPushButton(QStringLiteral("Add..."), &dialog);
    add->setObjectName(QStringLiteral("add"));
    auto* edit = new QPushButton(QStringLiteral("Edit..."), &dialog);
    edit->setObjectName(QStringLiteral("edit"));
    auto* remove = new QPushButton(QStringLiteral("Remove"), &dialog);
    remove->setObjectName(QStringLiteral("remove"));
    for (QWidget* widget : std::initializer_list<QWidget*>{virtualKey, shift, ctrl, add, edit, remove})
        keyRow->addWidget(widget);
    layout->addLayout(keyRow);

    // Returns false and leaves key alone when no row is current, as in an empty table.
    auto selectedKey = [&](int32_t& key) {
        const int row = table->currentRow();
        if (row < 0 || table->item(row, 0) == nullptr)
            return false;
        key = table->item(row, 0)->data(Qt::UserRole).toInt();
        return true;
    };
    // Serves Add and Edit alike. A key that already has a function starts with that function and
    // its parameters, so Add on an assigned key works like Edit.
    auto pick = [&](int32_t key) {
        const auto found = edited.Entries().find(key);
        const bool known = found != edited.Entries().end();
        CQORMacroAssignDlg macro(known ? found->second.functionCode : 0,
                                 known ? found->second.parameters.c_str() : nullptr);
        // Cancel in the inner dialog leaves the edited copy and the table as they were.
        if (macro.Show(&dialog) == 0)
            return;
        edited.Assign(key, macro.GetFunctionUID(), macro.GetParameters());
        fill();
    };
    QObject::connect(add, &QPushButton::clicked, &dialog, [&] {
        // The key comes from the spin box and the two check boxes, whatever row is selected.
        pick(KeyAssignment::CreateUniqueCode(virtualKey->value(), shift->isChecked(), ctrl->isChecked()));
    });
    // Takes the key from the selected row; the spin box and check boxes play no part.
    QObject::connect(edit, &QPushButton::clicked, &dialog, [&] {
        int32_t key = 0;
        if (selectedKey(key))
            pick(key);
    });
    QObject::connect(remove, &QPushButton::clicked, &dialog, [&] {
        int32_t key = 0;
        if (selectedKey(key)) {
            // Removed from the copy only, so Cancel in this dialog still brings the key back.
            edited.Remove(key);
            fill();
        }
    });
    layout->addWidget(FunctionDialogButtons(dialog));

    if (dialog.exec() != QDialog::Accepted)
        return 0;
    const auto same = [](const KeyAssignment::Entry& a, const KeyAssignment::Entry& b) {
        return a.functionCode == b.functionCode && a.parameters == b.parameters;
    };
    const auto& before = _keys.Entries();
    const auto& after = edited.Entries();
    // The sizes are compared first because std::equal gets no end for the second range and would
    // run past a shorter one. Values are compared, not edits: a key altered and then set back
    // counts as unchanged.
    const bool changed = before.size() != after.size()
        || !std::equal(before.begin(), before.end(), after.begin(), [&same](const auto& a, const auto& b) {
                             return a.first == b.first && same(a.second, b.second);
                         });
    // Once true it stays true, so a later Run without changes does not hide an earlier one.
    _changed = _changed || changed;
    _keys = edited;
    return 1;
}
