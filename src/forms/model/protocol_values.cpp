// Moving the form's values to and from a protocol, and the protocol summary.
#include "catalog/parse_number.h"
#include "forms/model/template_form.h"
#include "session/messages.h"
#include "util/continue_on_failure.h"
#include "util/number_text.h"
#include "util/text_utils.h"

#include <fstream>

namespace partcalc {

void TemplateForm::LoadProtocolValues(const std::string& protocol) {
    std::string name = protocol;
    RunStep("Lib_Com_OpenProtocol", [&] { protocol_.Lib_Com_OpenProtocol(name); });

    bool selected = false;
    RunStep("Select sheet", [&] {
        std::string dataFile = session_.DataFileName;
        std::vector<std::string> pieces;
        if (!SplitNonEmpty(dataFile, "|", pieces)) {
            return;
        }
        const std::string key = UpperCase(pieces.back() + ".cbf");
        for (std::size_t position = 1; position <= tabs_.size(); ++position) {
            if (EqualsIgnoreCase(tabs_[position - 1].key, key)) {
                SelectTab(position);
                selected = true;
                return;
            }
        }
    });

    if (selected) {
        const Sheet* S = CurrentSheet();
        const std::size_t count = S != nullptr ? std::min(S->Parameters.Count(), rows_.size()) : 0;
        for (std::size_t i = 1; i <= count; ++i) {
            RunStep("Row", [&] {
                const auto k = static_cast<std::int16_t>(i);
                const std::string key = rows_[i - 1].Label1.tag;
                std::string value;
                std::string unit = "ND";
                protocol_.Lib_Com_GetDataParam(name, key, value, unit, "");
                if (value.empty()) {
                    SetEntryText(k, SetDefaultValue(key));
                    return;
                }
                const Parameter* P = S->Parameters.Find(key);
                if (P == nullptr) {
                    return;
                }
                if (P->Format == "b") {
                    SetEntryText(k, FlagToBoolText(session_.MessageTable, value));
                } else if (P->Format == "s" || P->Format == "z") {
                    SetEntryText(k, Trim(value));
                } else {
                    SetEntryText(k, FormatUserNumber(ParseNumber(value), DecimalSeparator()));
                }
            });
        }
    }

    RunStep("Lib_Com_CloseProtocol", [&] { protocol_.Lib_Com_CloseProtocol(name); });
}

void TemplateForm::StoreProtocolValues(const std::string& protocol) {
    std::string name = protocol;
    RunStep("Lib_Com_OpenProtocol", [&] { protocol_.Lib_Com_OpenProtocol(name); });

    // Without a selected tab there is no sheet to store: only the global data.
    const Sheet* S = CurrentSheet();
    const std::string key = S != nullptr ? tabs_[selectedTab_ - 1].key : std::string();
    if (S != nullptr) {
        RunStep("DataFile", [&] {
            if (key.size() >= 4) {
                session_.DataFileName = key.substr(0, key.size() - 4);
            }
            protocol_.Lib_Com_PutDataFile(name, session_.DataFileName);
        });
    }
    RunStep("Standard",
            [&] { protocol_.Lib_Com_PutGlobalData(name, "Standard", session_.Standard); });
    RunStep("Language",
            [&] { protocol_.Lib_Com_PutGlobalData(name, "Language", session_.Language); });

    if (S != nullptr) {
        RunStep("TabKey", [&] { protocol_.Lib_Com_PutDataParam(name, "TabKey", key, "ND"); });
        const std::size_t count = std::min(S->Parameters.Count(), rows_.size());
        for (std::size_t i = 1; i <= count; ++i) {
            RunStep("Row", [&] {
                const ParameterRow& row = rows_[i - 1];
                const Parameter* P = S->Parameters.At(i);
                const std::string value =
                    P != nullptr && P->Format == "b"
                        ? BoolTextToFlag(session_.MessageTable, row.Combo_L.text)
                        : row.Combo_L.text;
                protocol_.Lib_Com_PutDataParam(name, row.Label1.tag, value, row.LblUnit.caption);
            });
        }

        if (S->TempParameters && !S->TempParameters->Empty()) {
            const std::int16_t handle = session_.DataHandle;
            RunStep("Lib_Cbf_SetDataFile", [&] {
                data_.Lib_Cbf_SetDataFile(handle, files_.CbfDirectory +
                                                      files_.SheetFiles.at(selectedTab_ - 1));
            });
            RunStep("Lib_Cbf_SetStandard",
                    [&] { data_.Lib_Cbf_SetStandard(handle, session_.Standard); });
            RunStep("Lib_Cbf_SetLanguage",
                    [&] { data_.Lib_Cbf_SetLanguage(handle, session_.Language); });
            RunStep("Lib_Cbf_SetCurrPartIdx", [&] { data_.Lib_Cbf_SetCurrPartIdx(handle, 1); });
            for (const Parameter& P : S->Parameters) {
                RunStep("Lib_Cbf_SetVarValue", [&] {
                    std::int16_t number = 0;
                    data_.Lib_Cbf_SetVarValue(handle, P.iVarNo,
                                              Trim(EntryText(P.index).value_or("")), number);
                });
            }
            for (const TempParameter& T : *S->TempParameters) {
                RunStep("Computed value", [&] {
                    std::string value;
                    data_.Lib_Cbf_GetVarValue(handle, T.iVarNo, value);
                    protocol_.Lib_Com_PutDataParam(name, T.Key, value, T.Unit);
                });
            }
        }
    }

    RunStep("Lib_Com_CloseProtocol", [&] { protocol_.Lib_Com_CloseProtocol(name); });
}

void TemplateForm::ShowProtocol() {
    const std::filesystem::path file = environment_.programDirectory / "temp.txt";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << form_.caption << "\r\n"
            << "\r\n"
            << session_.Bom1 << ' ' << session_.Bom3 << "\r\n"
            << "\r\n"
            << "\r\n";
        out.close();
        if (!out) {
            TraceStep("ShowProtocol: cannot write " + file.string());
            return;
        }
    }
    RunStep("ShowProtocol", [&] { viewer_.ShowTextFile(file); });
}

} // namespace partcalc
