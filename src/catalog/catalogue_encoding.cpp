// The catalogue cache's file format: a magic line, the format version, the
// payload's length and checksum, then the payload (key, stamps, message texts,
// sheets) as a ByteWriter record.
#include "catalog/byte_stream.h"
#include "catalog/catalogue_cache.h"

#include <algorithm>
#include <limits>

namespace partcalc {

namespace {

constexpr std::string_view kMagic = "partcalc catalogue\n";
// Raise with any change of what is written.
constexpr std::uint64_t kFormatVersion = 2;

constexpr auto kShortMax = static_cast<std::uint64_t>(std::numeric_limits<std::int16_t>::max());

void Put(ByteWriter& out, std::int16_t value) {
    // Kept as its 16 bits, so that a negative value survives.
    out.Number(static_cast<std::uint16_t>(value));
}

std::optional<std::int16_t> GetShort(ByteReader& in) {
    const auto value = in.Bounded<std::uint16_t>(std::numeric_limits<std::uint16_t>::max());
    return value ? std::optional<std::int16_t>(static_cast<std::int16_t>(*value)) : std::nullopt;
}

void PutTexts(ByteWriter& out, const std::vector<std::string>& texts) {
    out.Number(texts.size());
    for (const std::string& text : texts) {
        out.Text(text);
    }
}

// A count of items that each take at least one byte: no more than what is
// left, so damage never reserves more than the file's size.
std::optional<std::size_t> GetCount(ByteReader& in, std::size_t most) {
    return in.Bounded<std::size_t>(std::min(most, in.Rest().size()));
}

// A list's items: their number, the length of all their texts, where each
// one ends as four bytes (low first), then the texts one after the other;
// read back in two copies.
void PutItems(ByteWriter& out, const ItemList& items) {
    out.Number(items.Count());
    out.Number(items.Text().size());
    std::string ends(4 * items.Count(), '\0');
    for (std::size_t k = 0; k < items.Count(); ++k) {
        const std::uint32_t end = items.Ends()[k];
        for (std::size_t b = 0; b < 4; ++b) {
            ends[4 * k + b] = static_cast<char>((end >> (8 * b)) & 0xFF);
        }
    }
    out.Raw(ends);
    out.Raw(items.Text());
}

std::optional<ItemList> GetItems(ByteReader& in, std::size_t most) {
    const auto count = GetCount(in, std::min(most, in.Rest().size() / 4));
    const auto size = count ? in.Bounded<std::uint32_t>(std::min<std::size_t>(
                                  in.Rest().size(), std::numeric_limits<std::uint32_t>::max()))
                            : std::nullopt;
    const auto endBytes = size ? in.Raw(4 * *count) : std::nullopt;
    const auto text = endBytes ? in.Raw(*size) : std::nullopt;
    if (!text) {
        return std::nullopt;
    }
    std::vector<std::uint32_t> ends(*count);
    std::uint32_t last = 0;
    bool rising = true;
    for (std::size_t k = 0; k < *count; ++k) {
        const auto* b = reinterpret_cast<const unsigned char*>(endBytes->data() + 4 * k);
        ends[k] = b[0] | static_cast<std::uint32_t>(b[1]) << 8 |
                  static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
        rising = rising && ends[k] >= last;
        last = ends[k];
    }
    if (!rising || last != *size) {
        return std::nullopt;
    }
    return ItemList::FromParts(std::string(*text), std::move(ends));
}

std::optional<std::vector<std::string>> GetTexts(ByteReader& in, std::size_t most) {
    const auto count = GetCount(in, most);
    std::vector<std::string> texts;
    if (!count) {
        return std::nullopt;
    }
    texts.reserve(*count);
    for (std::size_t i = 0; i < *count; ++i) {
        const auto text = in.View();
        if (!text) {
            return std::nullopt;
        }
        texts.emplace_back(*text);
    }
    return texts;
}

void PutSheet(ByteWriter& out, const Sheet& sheet) {
    out.Text(sheet.Key);
    out.Text(sheet.Caption);
    out.Text(sheet.Picture);
    out.Number(sheet.Parameters.Count());
    for (const Parameter& p : sheet.Parameters) {
        for (const std::string* text : {&p.Key, &p.Symbol, &p.Descript, &p.Name, &p.Unit, &p.Format,
                                        &p.VType, &p.Arange, &p.Default, &p.LastSetValue}) {
            out.Text(*text);
        }
        Put(out, p.index);
        Put(out, p.iVarNo);
        PutItems(out, p.VList);
    }
    out.Number(sheet.TempParameters ? sheet.TempParameters->Count() + 1 : 0);
    if (sheet.TempParameters) {
        for (const TempParameter& t : *sheet.TempParameters) {
            out.Text(t.Key);
            Put(out, t.index);
            Put(out, t.iVarNo);
            out.Text(t.Unit);
        }
    }
    out.Number(sheet.Proofs.Count());
    for (const Proof& proof : sheet.Proofs) {
        Put(out, proof.index);
        out.Text(proof.Test);
        out.Text(proof.Message);
    }
    out.Number(sheet.Extenders.Count());
    for (const Extender& extender : sheet.Extenders) {
        Put(out, extender.index);
        out.Text(extender.Caption);
        out.Text(extender.sSet);
    }
}

// Fills `sheet`; false when the record is damaged. Keys the sheet model keeps
// unique are checked as the loader checks them (DuplicateKey).
bool GetSheet(ByteReader& in, std::size_t most, Sheet& sheet) {
    const auto text = [&in](std::string& into) {
        const auto value = in.View();
        if (value) {
            into.assign(*value);
        }
        return value.has_value();
    };
    const auto number = [&in](std::int16_t& into) {
        const auto value = GetShort(in);
        if (value) {
            into = *value;
        }
        return value.has_value();
    };
    if (!text(sheet.Key) || !text(sheet.Caption) || !text(sheet.Picture)) {
        return false;
    }
    const auto parameters = GetCount(in, std::min<std::size_t>(most, kShortMax));
    for (std::size_t i = 0; parameters && i < *parameters; ++i) {
        // Filled where the sheet keeps it: tens of thousands of parameters
        // are not built twice.
        const auto key = in.View();
        if (!key) {
            return false;
        }
        Parameter& p = sheet.Parameters.Add(Parameter{}, *key);
        p.Key.assign(*key);
        for (std::string* field : {&p.Symbol, &p.Descript, &p.Name, &p.Unit, &p.Format, &p.VType,
                                   &p.Arange, &p.Default, &p.LastSetValue}) {
            if (!text(*field)) {
                return false;
            }
        }
        auto list = number(p.index) && number(p.iVarNo) ? GetItems(in, most) : std::nullopt;
        if (!list) {
            return false;
        }
        p.VList = std::move(*list);
    }
    const auto temps = GetCount(in, std::min<std::size_t>(most, kShortMax + 1));
    if (!temps) {
        return false;
    }
    if (*temps > 0) {
        sheet.TempParameters.emplace();
    }
    for (std::size_t i = 1; i < *temps; ++i) {
        TempParameter t;
        if (!text(t.Key) || !number(t.index) || !number(t.iVarNo) || !text(t.Unit)) {
            return false;
        }
        const std::string key = t.Key;
        sheet.TempParameters->Add(std::move(t), key);
    }
    const auto proofs = GetCount(in, std::min<std::size_t>(most, kShortMax));
    for (std::size_t i = 0; proofs && i < *proofs; ++i) {
        Proof proof;
        if (!number(proof.index) || !text(proof.Test) || !text(proof.Message)) {
            return false;
        }
        sheet.Proofs.Add(std::move(proof));
    }
    const auto extenders =
        proofs ? GetCount(in, std::min<std::size_t>(most, kShortMax)) : std::nullopt;
    for (std::size_t i = 0; extenders && i < *extenders; ++i) {
        Extender extender;
        if (!number(extender.index) || !text(extender.Caption) || !text(extender.sSet)) {
            return false;
        }
        sheet.Extenders.Add(std::move(extender));
    }
    return parameters && extenders && !in.Failed();
}

void PutPayload(ByteWriter& out, const CatalogueSources& sources, const Collection<Sheet>& sheets) {
    const CatalogueKey& key = sources.key;
    out.Text(key.sheetList);
    PutTexts(out, key.entries);
    out.Text(key.dataDirectory);
    out.Text(key.standard);
    out.Text(key.language);
    out.Number(sources.stamps.size());
    for (const FileStamp& stamp : sources.stamps) {
        out.Text(stamp.path);
        for (const std::uint64_t value :
             {stamp.type, stamp.device, stamp.inode, stamp.size, stamp.modified, stamp.changed}) {
            out.Number(value);
        }
    }
    out.Number(sources.messages.size());
    for (const UsedMessage& message : sources.messages) {
        Put(out, message.number);
        out.Text(message.text);
    }
    out.Number(sheets.Count());
    for (const Sheet& sheet : sheets) {
        PutSheet(out, sheet);
    }
}

std::optional<CachedCatalogue> GetPayload(std::string_view bytes) {
    ByteReader in(bytes);
    const std::size_t most = bytes.size();
    CachedCatalogue catalogue;
    CatalogueKey& key = catalogue.sources.key;
    auto sheetList = in.Text();
    auto entries = GetTexts(in, most);
    auto dataDirectory = in.Text();
    auto standard = in.Text();
    auto language = in.Text();
    if (!sheetList || !entries || !dataDirectory || !standard || !language) {
        return std::nullopt;
    }
    key = {std::move(*sheetList), std::move(*entries), std::move(*dataDirectory),
           std::move(*standard), std::move(*language)};
    const auto stamps = GetCount(in, most);
    for (std::size_t i = 0; stamps && i < *stamps; ++i) {
        FileStamp stamp;
        auto path = in.Text();
        for (std::uint64_t* value : {&stamp.type, &stamp.device, &stamp.inode, &stamp.size,
                                     &stamp.modified, &stamp.changed}) {
            *value = in.Number().value_or(0);
        }
        if (!path || in.Failed()) {
            return std::nullopt;
        }
        stamp.path = std::move(*path);
        catalogue.sources.stamps.push_back(std::move(stamp));
    }
    const auto messages = GetCount(in, most);
    for (std::size_t i = 0; messages && i < *messages; ++i) {
        const auto number = GetShort(in);
        auto text = in.Text();
        if (!number || !text) {
            return std::nullopt;
        }
        catalogue.sources.messages.push_back({*number, std::move(*text)});
    }
    const auto sheets = GetCount(in, most);
    if (!sheets) {
        return std::nullopt;
    }
    catalogue.sheets.resize(*sheets);
    try {
        for (Sheet& sheet : catalogue.sheets) {
            if (!GetSheet(in, most, sheet)) {
                return std::nullopt;
            }
        }
    } catch (const DuplicateKey&) {
        return std::nullopt;
    }
    if (!in.AtEnd()) {
        return std::nullopt;
    }
    return catalogue;
}

} // namespace

std::string EncodeCatalogue(const CatalogueSources& sources, const Collection<Sheet>& sheets) {
    ByteWriter payload;
    PutPayload(payload, sources, sheets);
    ByteWriter header;
    header.Number(kFormatVersion);
    header.Number(payload.Bytes().size());
    header.Number(Checksum(payload.Bytes()));
    std::string file;
    file.reserve(kMagic.size() + header.Bytes().size() + payload.Bytes().size());
    file += kMagic;
    file += header.Bytes();
    file += payload.Bytes();
    return file;
}

std::optional<CachedCatalogue> DecodeCatalogue(std::string_view bytes) {
    if (!bytes.starts_with(kMagic)) {
        return std::nullopt;
    }
    bytes.remove_prefix(kMagic.size());
    ByteReader header(bytes);
    const auto version = header.Number();
    const auto size = header.Number();
    const auto sum = header.Number();
    if (header.Failed() || version != kFormatVersion) {
        return std::nullopt;
    }
    const std::string_view payload = header.Rest();
    if (payload.size() != *size || Checksum(payload) != *sum) {
        return std::nullopt;
    }
    return GetPayload(payload);
}

} // namespace partcalc
