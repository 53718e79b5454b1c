// The handlers of the entry fields: focus, keys, leaving and changes.
#include "forms/model/entry_rules.h"
#include "forms/model/template_form.h"

namespace partcalc {

Parameter* TemplateForm::ParameterOfRow(std::int16_t k) {
    if (k < 1 || static_cast<std::size_t>(k) > rows_.size()) {
        return nullptr;
    }
    Sheet* S = sheets_.Sheets.At(selectedTab_);
    if (S == nullptr) {
        return nullptr;
    }
    return S->Parameters.Find(rows_[static_cast<std::size_t>(k) - 1].Label1.tag);
}

void TemplateForm::FillList(std::int16_t k) {
    EntryField* entry = Entry(k);
    if (entry == nullptr || !entry->list.empty()) {
        return;
    }
    CWaitCursor wait(cursor_);
    wait.SetCursor(kHourglass);
    const Sheet* S = CurrentSheet();
    const Parameter* P = S != nullptr ? S->Parameters.At(static_cast<std::size_t>(k)) : nullptr;
    if (P == nullptr || P->VList.empty()) {
        return;
    }
    entry->list = P->VList;
    view_.EntryListChanged(k, entry->list);
}

void TemplateForm::EntryFocus(std::int16_t k) {
    if (Entry(k) == nullptr) {
        return;
    }
    focused_ = ControlId{ControlKind::Combo_L, k};
    FillList(k);
}

char32_t TemplateForm::EntryKeyPress(std::int16_t k, char32_t key, int caret, int selectionLength) {
    EntryField* entry = Entry(k);
    if (entry == nullptr) {
        return key;
    }
    entry->caret = caret;
    entry->selectionLength = selectionLength;
    // A row that names no parameter of the sheet has no format to enforce.
    const Parameter* P = ParameterOfRow(k);
    if (P == nullptr || IsTextFormat(P->Format)) {
        return key;
    }
    const KeyDecision decision = FilterNumberKey(entry->text, caret, selectionLength, key);
    if (decision.beep) {
        ui_.Beep();
    }
    return decision.key;
}

bool TemplateForm::CheckListEntry(std::int16_t k) {
    const EntryField* entry = Entry(k);
    if (entry == nullptr || !entry->strictList || entry->text.empty()) {
        return true;
    }
    if (partcalc::LookupItem(entry->list, entry->text) != -1) {
        return true;
    }
    ui_.Beep();
    FocusEntry(k);
    if (focused_ == ControlId{ControlKind::Combo_L, k}) {
        view_.EntryPopupShown(k);
    }
    return false;
}

bool TemplateForm::EntryLostFocus(std::int16_t k) {
    EntryField* entry = Entry(k);
    if (entry == nullptr) {
        return true;
    }
    if (!CheckListEntry(k)) {
        return false;
    }
    entry->caret = 0;
    entry->selectionLength = 0;
    view_.EntryCaretChanged(k, 0, 0);
    SetEntryText(k, CompleteNumberText(entry->text));
    return true;
}

bool TemplateForm::LeaveFocusedEntry() {
    if (!focused_ || focused_->kind != ControlKind::Combo_L) {
        return true;
    }
    return EntryLostFocus(focused_->element);
}

void TemplateForm::EntryTextChanged(std::int16_t k, const std::string& text) {
    EntryField* entry = Entry(k);
    if (entry == nullptr) {
        return;
    }
    entry->text = text;
    StoreLastSetValue(k);
}

void TemplateForm::EntryListClick(std::int16_t k, const std::string& text) {
    EntryTextChanged(k, text);
}

void TemplateForm::SetEntryText(std::int16_t k, const std::string& text) {
    EntryField* entry = Entry(k);
    if (entry == nullptr) {
        return;
    }
    if (entry->text != text) {
        entry->text = text;
        view_.EntryTextChanged(k, text);
    }
    StoreLastSetValue(k);
}

void TemplateForm::StoreLastSetValue(std::int16_t k) {
    Parameter* P = ParameterOfRow(k);
    const EntryField* entry = Entry(k);
    if (P != nullptr && entry != nullptr) {
        P->LastSetValue = entry->text;
    }
}

int TemplateForm::LookupItem(std::int16_t k, std::string_view sItem) const {
    const EntryField* entry = Entry(k);
    return entry != nullptr ? partcalc::LookupItem(entry->list, sItem) : -1;
}

} // namespace partcalc
