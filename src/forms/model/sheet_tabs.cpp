// The tabs, the parameter rows and the extender buttons of the form.
#include "forms/model/template_form.h"
#include "session/messages.h"
#include "util/continue_on_failure.h"
#include "util/file_paths.h"
#include "util/text_utils.h"
#include "util/trace.h"

#include <algorithm>

namespace partcalc {

namespace {

constexpr int kRowPitch = 360;
constexpr int kFirstRowTop = 240;
constexpr int kSecondColumnShift = 2640;
// Row counter of the first line of the second column.
constexpr int kSecondColumnRow = 8;
// The last line a column holds above the extender buttons.
constexpr int kLastLineTop = kFirstRowTop + 7 * kRowPitch;
// The extender buttons sit this far above the frame's lower edge...
constexpr int kExtenderBottomGap = 375;
// ...and a row's line this far above them.
constexpr int kExtenderRowGap = kRowPitch;
constexpr int kExtenderSpacing = 100;

} // namespace

void TemplateForm::InitSheets() {
    KDDBSheets sheets;
    CatalogFiles files;
    const CatalogContext context{
        data_,   session_.DataHandle,   session_.Standard, session_.Language, session_.MessageTable,
        cursor_, environment_.sheetList};
    bool listRead = false;
    try {
        listRead = LoadSheets(sheets, files, context);
    } catch (const std::exception& error) {
        // The sheets loaded before the failing one stay usable; the failing
        // sheet and those after it get no tab. Nothing is shown: the catalogue
        // author finds the reason in the trace.
        TraceStep(std::string("InitSheets: ") + error.what());
        BuildTabs(std::move(sheets), std::move(files));
        return;
    }
    if (!listRead) {
        ui_.ShowMessage(MessageText(session_.MessageTable, 17), MessageIcon::Critical);
    }
    BuildTabs(std::move(sheets), std::move(files));
}

std::string TemplateForm::TabImageFile(const Sheet& sheet, CaseInsensitiveResolver& names) const {
    // The data library names the picture with its directory; the image's name
    // is the picture's file name up to its first ".", with ".bmp".
    const std::filesystem::path picture(sheet.Picture);
    const std::string name = picture.filename().string();
    const auto point = name.find('.');
    if (point == std::string::npos) {
        return {};
    }
    return names.Resolve(picture.parent_path() / (name.substr(0, point) + ".bmp")).string();
}

void TemplateForm::AddTabs() {
    tabs_.clear();
    selectedTab_ = 0;
    view_.TabsCleared();
    CaseInsensitiveResolver names; // the sheets' pictures share few folders
    for (const Sheet& sheet : sheets_.Sheets) {
        SheetTab tab;
        tab.key = sheet.Key;
        tab.tooltip = sheet.Caption;
        bool loaded = false;
        RunStep("Tab image", [&] {
            const std::string image = TabImageFile(sheet, names);
            loaded = !image.empty() && view_.LoadTabImage(image);
            if (loaded) {
                tab.image = image;
            }
        });
        if (!loaded) {
            tab.caption = sheet.Caption;
        }
        tabs_.push_back(std::move(tab));
        view_.TabAdded(tabs_.size(), tabs_.back());
    }
}

void TemplateForm::BuildTabs(KDDBSheets sheets, CatalogFiles files) {
    sheets_ = std::move(sheets);
    files_ = std::move(files);
    AddTabs();

    ClientArea client = view_.TabStripClientArea();
    if (client.Height < kMinimumClientHeight) {
        const int d = kMinimumClientHeight - client.Height;
        TwipRect place = form_.place;
        place.Height += d;
        Move({ControlKind::TemplateForm}, place);
        for (ControlKind button : {ControlKind::Command1, ControlKind::Command2}) {
            place = FindControl({button})->place;
            place.Top += d;
            Move({button}, place);
        }
        place = tabStrip_.place;
        place.Height += d;
        Move({ControlKind::TabStrip1}, place);
        client = view_.TabStripClientArea();
    }
    Move({ControlKind::Frame1}, {frame_.place.Left, client.Top, frame_.place.Width, client.Height});
    view_.BroughtToFront({ControlKind::Frame1});
    Move({ControlKind::Slide1}, {slide_.place.Left, client.Top, slide_.place.Width, client.Height});
    view_.BroughtToFront({ControlKind::Slide1});
    MoveIfChanged({ControlKind::CommandExtender, 1}, extenders_.front().place.Left,
                  frame_.place.Height - kExtenderBottomGap);

    baseFrameHeight_ = frame_.place.Height;
    baseExtenderTop_ = extenders_.front().place.Top;
    growth_ = 0;
    if (!tabs_.empty()) {
        SelectTab(1);
    }
}

void TemplateForm::TabClick(std::size_t position) {
    if (position < 1 || position > tabs_.size()) {
        return;
    }
    selectedTab_ = position;
    ShowSheet();
}

void TemplateForm::SelectTab(std::size_t position) {
    if (position < 1 || position > tabs_.size() || position == selectedTab_) {
        return;
    }
    selectedTab_ = position;
    view_.TabSelected(position);
    ShowSheet();
}

void TemplateForm::ShowSheet() {
    if (sheets_.Sheets.Empty()) {
        return;
    }
    Sheet* S = sheets_.Sheets.At(selectedTab_);
    if (S == nullptr) {
        return;
    }
    CWaitCursor wait(cursor_);
    wait.SetCursor(kHourglass);

    int RowNo = 1;
    for (const Parameter& P : S->Parameters) {
        const std::int16_t k = P.index;
        if (k < 1) {
            continue;
        }
        RunStep("Row", [&] {
            while (rows_.size() < static_cast<std::size_t>(k)) {
                CreateRow(static_cast<std::int16_t>(rows_.size() + 1));
            }
            if (k > 1) {
                PlaceRow(P.Arange, RowNo, k);
            }
            ParameterRow& row = rows_[static_cast<std::size_t>(k) - 1];
            SetCaption({ControlKind::Label1, k}, P.Name);
            SetTooltip({ControlKind::Label1, k}, P.Descript);
            SetCaption({ControlKind::LblUnit, k}, EqualsIgnoreCase(P.Unit, "ND") ? "" : P.Unit);
            row.Label1.tag = P.Key;
            SetVisible({ControlKind::Label1, k}, true);

            if (row.Combo_L.tabIndex != k) {
                row.Combo_L.tabIndex = k;
                view_.EntryTabIndexChanged(k, k);
            }
            SetTooltip({ControlKind::Combo_L, k}, P.Descript);
            SetVisible({ControlKind::LblUnit, k}, true);
            SetVisible({ControlKind::Combo_L, k}, true);
            if (!row.Combo_L.list.empty()) {
                row.Combo_L.list.clear();
                view_.EntryListChanged(k, row.Combo_L.list);
            }
            row.Combo_L.strictList = P.VType == "L";
            view_.BroughtToFront({ControlKind::Combo_L, k});
        });
    }

    // Surplus rows go; element 1 cannot, so it is hidden and forgets its
    // parameter.
    const std::size_t parameters = S->Parameters.Count();
    for (std::size_t i = rows_.size(); i > parameters; --i) {
        const auto k = static_cast<std::int16_t>(i);
        SetVisible({ControlKind::Label1, k}, false);
        SetVisible({ControlKind::Combo_L, k}, false);
        SetVisible({ControlKind::LblUnit, k}, false);
        if (k > 1) {
            DestroyRow(k);
        } else {
            rows_.front().Label1.tag.clear();
        }
    }

    const std::string& tooltip = tabs_[selectedTab_ - 1].tooltip;
    if (slidePicture_ != S->Picture) {
        slidePicture_ = S->Picture;
        view_.PictureChanged({ControlKind::Slide1}, slidePicture_);
    }
    SetTooltip({ControlKind::Slide1}, tooltip);

    RunStep("Caption", [&] {
        std::string caption = MessageText(session_.MessageTable, 0) + TaskSuffix();
        if (!tooltip.empty()) {
            caption += " - " + tooltip;
        }
        SetCaption({ControlKind::TemplateForm}, caption);
    });

    RunStep("FrmShow", [&] {
        if (FindLoadedForm(forms_, "FrmShow") != 0) {
            services_.FollowPicture(slidePicture_, slide_.tooltip);
        }
    });

    for (std::size_t c = 1; c <= rows_.size(); ++c) {
        const auto k = static_cast<std::int16_t>(c);
        SetEntryText(k, SetDefaultValue(rows_[c - 1].Label1.tag));
    }

    if (visible_) {
        try {
            SetFocus({ControlKind::Command1});
        } catch (const std::exception&) {
            RunStep("Focus", [&] { SetFocus({ControlKind::Command2}); });
        }
        if (rows_.front().Combo_L.visible) {
            RunStep("Focus", [&] { SetFocus({ControlKind::Combo_L, 1}); });
        }
    }

    for (const Extender& X : S->Extenders) {
        const std::int16_t k = X.index;
        if (k < 1) {
            continue;
        }
        while (extenders_.size() < static_cast<std::size_t>(k)) {
            const Control& previous = extenders_.back();
            Control button = extenders_.front();
            button.visible = false;
            button.caption.clear();
            button.tag.clear();
            button.tooltip.clear();
            const TwipRect place{previous.place.Left + previous.place.Width + kExtenderSpacing,
                                 button.place.Top, button.place.Width, button.place.Height};
            extenders_.push_back(std::move(button));
            const auto element = static_cast<std::int16_t>(extenders_.size());
            view_.ControlCreated({ControlKind::CommandExtender, element});
            Move({ControlKind::CommandExtender, element}, place);
        }
        SetVisible({ControlKind::CommandExtender, k}, true);
        extenders_[static_cast<std::size_t>(k) - 1].tag = X.sSet;
        SetCaption({ControlKind::CommandExtender, k}, "&" + X.Caption);
    }
    const std::size_t buttons = S->Extenders.Count();
    for (std::size_t i = extenders_.size(); i > buttons; --i) {
        const auto k = static_cast<std::int16_t>(i);
        SetVisible({ControlKind::CommandExtender, k}, false);
        if (k > 1) {
            if (focused_ == ControlId{ControlKind::CommandExtender, k}) {
                focused_.reset();
            }
            extenders_.pop_back();
            view_.ControlDestroyed({ControlKind::CommandExtender, k});
        }
    }

    FitRowsIntoFrame();
}

void TemplateForm::PlaceRow(std::string Arange, int& RowNo, std::int16_t k) {
    const Sheet* S = CurrentSheet();
    const ControlId controls[] = {
        {ControlKind::Label1, k}, {ControlKind::Combo_L, k}, {ControlKind::LblUnit, k}};
    for (std::size_t i = 0; i < 3; ++i) {
        int x = rowColumns_[i];
        int y = RowNo * kRowPitch + kFirstRowTop;
        if (!Arange.empty()) {
            // Only a row placed before this one has a line to share.
            const Parameter* target = S != nullptr ? S->Parameters.Find(Arange) : nullptr;
            if (target != nullptr && target->index >= 1 && target->index < k) {
                y = rows_[static_cast<std::size_t>(target->index) - 1].Label1.place.Top;
                x += kSecondColumnShift;
            } else {
                Arange.clear();
            }
        }
        if (Arange.empty() && RowNo >= kSecondColumnRow) {
            x += kSecondColumnShift;
            y = kFirstRowTop + (RowNo - kSecondColumnRow) * kRowPitch;
        }
        MoveIfChanged(controls[i], x, y);
    }
    if (Arange.empty()) {
        ++RowNo;
    }
}

void TemplateForm::MoveIfChanged(ControlId id, int Left, int Top) {
    const TwipRect* place = PlaceOf(id);
    if (place == nullptr || (place->Left == Left && place->Top == Top)) {
        return;
    }
    Move(id, {Left, Top, place->Width, place->Height});
}

// Rows below the second column's last line would run under the extender
// buttons and out of the frame: the buttons move down below the lowest row, and
// the frame, the tab strip and the window grow with them. A sheet that fits
// puts everything back.
void TemplateForm::FitRowsIntoFrame() {
    const Sheet* S = CurrentSheet();
    int lowest = 0;
    if (S != nullptr) {
        for (std::size_t k = 1; k <= std::min(S->Parameters.Count(), rows_.size()); ++k) {
            lowest = std::max(lowest, rows_[k - 1].Label1.place.Top);
        }
    }
    const int growth =
        lowest > kLastLineTop ? std::max(0, lowest + kExtenderRowGap - baseExtenderTop_) : 0;
    const int delta = growth - growth_;
    growth_ = growth;
    if (delta != 0) {
        TwipRect place = form_.place;
        place.Height += delta;
        Move({ControlKind::TemplateForm}, place);
        place = tabStrip_.place;
        place.Height += delta;
        Move({ControlKind::TabStrip1}, place);
        for (ControlKind button : {ControlKind::Command1, ControlKind::Command2}) {
            place = FindControl({button})->place;
            place.Top += delta;
            Move({button}, place);
        }
        place = frame_.place;
        place.Height = baseFrameHeight_ + growth;
        Move({ControlKind::Frame1}, place);
    }
    for (std::size_t k = 1; k <= extenders_.size(); ++k) {
        MoveIfChanged({ControlKind::CommandExtender, static_cast<std::int16_t>(k)},
                      extenders_[k - 1].place.Left, baseExtenderTop_ + growth_);
    }
}

std::string TemplateForm::SetDefaultValue(std::string_view VariableName) const {
    const Sheet* S = CurrentSheet();
    if (S == nullptr) {
        return {};
    }
    const Parameter* P = S->Parameters.Find(VariableName);
    if (P == nullptr) {
        return {};
    }
    return P->LastSetValue.empty() ? P->Default : P->LastSetValue;
}

} // namespace partcalc
