#pragma once

#include "catalog/sheet_model.h"
#include "checks/entry_fields.h"
#include "checks/ui.h"
#include "session/wait_cursor.h"
#include "support/recording_ui.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace partcalc::testing {

// The entry fields of a form, keyed by row index. Records what was read and
// what was typed.
class FakeEntryFields : public EntryFields {
public:
    std::optional<std::string> EntryText(std::int16_t index) const override {
        reads.push_back(index);
        const auto it = texts.find(index);
        if (it == texts.end()) {
            return std::nullopt;
        }
        return it->second;
    }
    bool TypeEntryText(std::int16_t index, const std::string& text) override {
        const auto it = texts.find(index);
        if (it == texts.end()) {
            return false;
        }
        it->second = text;
        typed.emplace_back(index, text);
        if (cursor != nullptr) {
            pointersWhileTyping.push_back(cursor->MousePointer());
        }
        return true;
    }
    char DecimalSeparator() const override { return separator; }
    std::optional<ComputedReading> ComputedValue(std::string_view key) const override {
        const auto it = computed.find(std::string(key));
        if (it == computed.end()) {
            return std::nullopt;
        }
        return it->second;
    }

    std::map<std::int16_t, std::string> texts;
    // The computed values a data library would give, by key as written.
    std::map<std::string, ComputedReading> computed;
    char separator = '.';
    mutable std::vector<std::int16_t> reads;
    std::vector<std::pair<std::int16_t, std::string>> typed;
    const CursorControl* cursor = nullptr;
    std::vector<std::int32_t> pointersWhileTyping;
};

// A sheet built in code with its entry fields.
class TestSheet {
public:
    // A parameter in the next row; without an entry its row has no field.
    TestSheet& Add(const std::string& key, const std::string& unit,
                   std::optional<std::string> entry = std::string("0")) {
        Parameter parameter;
        parameter.Key = key;
        parameter.Name = key;
        parameter.Unit = unit;
        parameter.index = static_cast<std::int16_t>(sheet.Parameters.Count() + 1);
        if (entry) {
            fields.texts[parameter.index] = *entry;
        }
        sheet.Parameters.Add(std::move(parameter), key);
        return *this;
    }
    // A computed variable; without a reading the fields have no value for it.
    TestSheet& AddComputed(const std::string& key, const std::string& unit,
                           std::optional<ComputedReading> reading = std::nullopt) {
        if (!sheet.TempParameters) {
            sheet.TempParameters.emplace();
        }
        TempParameter computed;
        computed.Key = key;
        computed.Unit = unit;
        computed.index = static_cast<std::int16_t>(sheet.TempParameters->Count() + 1);
        computed.iVarNo = static_cast<std::int16_t>(100 + computed.index);
        if (reading) {
            fields.computed[key] = *reading;
        }
        sheet.TempParameters->Add(std::move(computed), key);
        return *this;
    }
    TestSheet& Set(const std::string& key, const std::string& entry) {
        fields.texts[Row(key)] = entry;
        return *this;
    }
    TestSheet& AddProof(const std::string& test, const std::string& message = "") {
        Proof proof;
        proof.index = static_cast<std::int16_t>(sheet.Proofs.Count() + 1);
        proof.Test = test;
        proof.Message = message;
        sheet.Proofs.Add(std::move(proof));
        return *this;
    }
    std::int16_t Row(const std::string& key) const { return sheet.Parameters.Find(key)->index; }
    std::string Entry(const std::string& key) const { return fields.texts.at(Row(key)); }
    // The keys of the parameters whose fields were read, in order.
    std::vector<std::string> KeysRead() const {
        std::vector<std::string> keys;
        for (const std::int16_t row : fields.reads) {
            keys.push_back(sheet.Parameters.At(static_cast<std::size_t>(row))->Key);
        }
        return keys;
    }

    Sheet sheet;
    FakeEntryFields fields;
};

} // namespace partcalc::testing
