#include "checks/proof_rows.h"

#include "checks/derived_quantities.h"
#include "checks/pieces.h"
#include "checks/proof_kinds.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace partcalc {

namespace {

void AddIndex(std::int16_t index, std::vector<std::int16_t>& rows) {
    if (std::find(rows.begin(), rows.end(), index) == rows.end()) {
        rows.push_back(index);
    }
}

void AddRow(const Sheet& sheet, std::string_view key, std::vector<std::int16_t>& rows) {
    if (const Parameter* parameter = sheet.Parameters.Find(key)) {
        AddIndex(parameter->index, rows);
    }
}

void AddRowsOfOperand(const Sheet& sheet, std::string_view operand,
                      const RowsOfComputed& rowsOfComputed, std::vector<std::int16_t>& rows) {
    if (operand.starts_with('-') || operand.starts_with('+')) {
        operand.remove_prefix(1);
    }
    if (operand.starts_with('$')) {
        const std::string_view key = operand.substr(1);
        if (sheet.Parameters.Find(key) == nullptr && sheet.TempParameters && rowsOfComputed) {
            if (const TempParameter* computed = sheet.TempParameters->Find(key)) {
                for (const std::int16_t index : rowsOfComputed(*computed)) {
                    AddIndex(index, rows);
                }
            }
        }
        AddRow(sheet, key, rows);
    } else if (operand.starts_with('@')) {
        for (const std::string_view key : DerivedQuantityInputs(operand.substr(1))) {
            AddRow(sheet, key, rows);
        }
    }
}

} // namespace

std::vector<std::int16_t> RowsNamedByProof(const Sheet& sheet, const EntryFields& fields,
                                           const Proof& proof,
                                           const RowsOfComputed& rowsOfComputed) {
    PieceReader reader(proof.Test, ' ');
    const std::string_view kindWord = reader.Next();
    std::vector<std::string_view> operands;
    while (!reader.UsedUp()) {
        if (const std::string_view piece = reader.Next(); !piece.empty()) {
            operands.push_back(piece);
        }
    }

    std::vector<std::int16_t> rows;
    const std::optional<int> kind = ProofKindNumber(kindWord);
    if (kind == 1 || kind == 7) {
        // The shortest list of operands that the entries already violate ends
        // with the one that broke the condition.
        std::string prefix(kindWord);
        try {
            for (const std::string_view operand : operands) {
                prefix += ' ';
                prefix += operand;
                if (ProofViolated(*kind, sheet, fields, prefix)) {
                    AddRowsOfOperand(sheet, operand, rowsOfComputed, rows);
                    return rows;
                }
            }
        } catch (const std::exception&) {
            // A check that cannot be judged names all its operands.
        }
    }
    for (const std::string_view operand : operands) {
        AddRowsOfOperand(sheet, operand, rowsOfComputed, rows);
    }
    return rows;
}

} // namespace partcalc
