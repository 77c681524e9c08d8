#include "config/IniDocument.h"

#include "config/Cp1252.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace {

// White space of the profile functions: 0x09-0x0D, 0x1A and the blank.
bool isSpace(char c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x1A || c == ' ';
}

std::string_view trimLeft(std::string_view s)
{
    size_t b = 0;
    while (b < s.size() && isSpace(s[b]))
        ++b;
    return s.substr(b);
}

std::string_view trimRight(std::string_view s)
{
    size_t e = s.size();
    while (e > 0 && isSpace(s[e - 1]))
        --e;
    return s.substr(0, e);
}

std::string_view trim(std::string_view s) { return trimRight(trimLeft(s)); }

// A NUL byte ends the name or value it stands in.
std::string_view untilNul(std::string_view s) { return s.substr(0, s.find('\0')); }

std::string_view lookupName(std::string_view s) { return trim(untilNul(s)); }

// Fewest bytes of a typical line (the system's files average 13), for the
// room the lines are given at once; more lines grow the list by doubling.
constexpr size_t kTypicalLineBytes = 12;

// FNV-1a over the upper-cased bytes: names that match share a hash.
uint64_t foldedHash(std::string_view name)
{
    uint64_t h = 1469598103934665603ull;
    for (char c : name) {
        h ^= cp1252::toUpper(static_cast<unsigned char>(c));
        h *= 1099511628211ull;
    }
    return h;
}

bool isLineBreakUnit(std::string_view bytes, size_t at, size_t width)
{
    if (width == 1)
        return bytes[at] == '\r' || bytes[at] == '\n';
    return (bytes[at] == '\r' || bytes[at] == '\n') && bytes[at + 1] == '\0';
}

} // namespace

IniDocument::IniDocument(std::string_view bytes) : IniDocument(std::string(bytes)) {}

IniDocument::IniDocument(std::string&& bytes)
{
    const std::string_view all = bytes;
    if (all.substr(0, 3) == "\xEF\xBB\xBF") {
        encoding_ = Encoding::Utf8;
        byteOrderMark_ = std::string(all.substr(0, 3));
    } else if (all.substr(0, 2) == "\xFF\xFE") {
        encoding_ = Encoding::Utf16Le;
        byteOrderMark_ = std::string(all.substr(0, 2));
    }
    original_ = std::make_shared<const std::string>(std::move(bytes));
    // The lines start after the byte-order mark, which is kept apart.
    const std::string_view body = std::string_view(*original_).substr(byteOrderMark_.size());
    const size_t width = unitWidth();
    // A torn last unit of a UTF-16 file cannot be a character, but its byte stays.
    const size_t end = width == 2 ? body.size() & ~size_t(1) : body.size();

    lines_.reserve(end / kTypicalLineBytes + 1);
    size_t pos = 0;
    while (pos < end) {
        size_t contentEnd = pos;
        while (contentEnd < end && !isLineBreakUnit(body, contentEnd, width))
            contentEnd += width;
        size_t lineEnd = contentEnd;
        while (lineEnd < end && isLineBreakUnit(body, lineEnd, width))
            lineEnd += width;
        Line line = makeLine(body.data() + pos, lineEnd - pos, contentEnd - pos);
        if (line.kind == Kind::Header) {
            sectionsByHash_.emplace_back(foldedHash(name(line)),
                                         static_cast<uint32_t>(sections_.size()));
            sections_.push_back(Section{static_cast<uint32_t>(lines_.size()), 0});
        }
        lines_.push_back(line);
        ++sections_.back().count;
        pos = lineEnd;
    }
    std::sort(sectionsByHash_.begin(), sectionsByHash_.end());
}

IniDocument::Line IniDocument::makeLine(const char* data, size_t size, size_t contentBytes)
{
    Line line;
    line.data = data;
    line.size = static_cast<uint32_t>(size);
    line.contentBytes = static_cast<uint32_t>(contentBytes);
    const std::string_view content(data, contentBytes);
    if (encoding_ != Encoding::Ansi) {
        line.decoded = static_cast<uint32_t>(decodedTexts_.size());
        decodedTexts_.push_back(encoding_ == Encoding::Utf8 ? cp1252::fromUtf8Lossy(content)
                                                            : cp1252::fromUtf16LeLossy(content));
    }
    classify(line);
    return line;
}

IniDocument::Line IniDocument::makeOwnedLine(std::string bytes, size_t contentBytes)
{
    auto owned = std::make_shared<const std::string>(std::move(bytes));
    Line line = makeLine(owned->data(), owned->size(), contentBytes);
    written_.push_back(std::move(owned));
    return line;
}

void IniDocument::indexSection(std::string_view sectionName, size_t index)
{
    const std::pair<uint64_t, uint32_t> entry(foldedHash(sectionName),
                                              static_cast<uint32_t>(index));
    sectionsByHash_.insert(std::upper_bound(sectionsByHash_.begin(), sectionsByHash_.end(), entry),
                           entry);
}

void IniDocument::classify(Line& line) const
{
    const std::string_view t = text(line);
    const auto offset = [&t](std::string_view part) {
        return static_cast<uint32_t>(part.data() - t.data());
    };
    const auto setName = [&](std::string_view n) {
        n = untilNul(n);
        line.nameBegin = offset(n);
        line.nameEnd = line.nameBegin + static_cast<uint32_t>(n.size());
    };
    const std::string_view body = trimLeft(t);
    if (body.empty()) {
        line.kind = Kind::Blank;
        return;
    }
    if (body.front() == '[') {
        const size_t close = body.rfind(']');
        if (close != std::string_view::npos && close > 0) {
            line.kind = Kind::Header;
            setName(trim(body.substr(1, close - 1)));
            return;
        }
    }
    const size_t equals = body.find('=');
    if (equals == std::string_view::npos) {
        line.kind = Kind::Other;
        setName(trimRight(body));
        return;
    }
    line.kind = Kind::Key;
    setName(trimRight(body.substr(0, equals)));
    const std::string_view v = untilNul(trim(body.substr(equals + 1)));
    line.valueBegin = offset(v);
    line.valueEnd = line.valueBegin + static_cast<uint32_t>(v.size());
}

std::string_view IniDocument::text(const Line& line) const
{
    if (encoding_ == Encoding::Ansi)
        return std::string_view(line.data, line.contentBytes);
    return decodedTexts_[line.decoded];
}

std::string_view IniDocument::name(const Line& line) const
{
    return text(line).substr(line.nameBegin, line.nameEnd - line.nameBegin);
}

std::string_view IniDocument::value(const Line& line) const
{
    return text(line).substr(line.valueBegin, line.valueEnd - line.valueBegin);
}

std::string IniDocument::encode(std::string_view t) const
{
    switch (encoding_) {
    case Encoding::Utf8: return cp1252::toUtf8(t);
    case Encoding::Utf16Le: return cp1252::toUtf16Le(t);
    case Encoding::Ansi: break;
    }
    return std::string(t);
}

const IniDocument::Section* IniDocument::findSection(std::string_view sectionName) const
{
    const std::string_view wanted = lookupName(sectionName);
    const uint64_t hash = foldedHash(wanted);
    // Entries of one hash are in file order, so the first that matches is
    // the first section of that name.
    auto it = std::lower_bound(sectionsByHash_.begin(), sectionsByHash_.end(),
                               std::pair<uint64_t, uint32_t>(hash, 0));
    for (; it != sectionsByHash_.end() && it->first == hash; ++it) {
        const Section& candidate = sections_[it->second];
        if (cp1252::equalsIgnoringCase(name(lineOf(candidate, 0)), wanted))
            return &candidate;
    }
    return nullptr;
}

IniDocument::Section* IniDocument::findSection(std::string_view sectionName)
{
    return const_cast<Section*>(std::as_const(*this).findSection(sectionName));
}

std::optional<std::string_view> IniDocument::storedValue(std::string_view sectionName,
                                                         std::string_view key) const
{
    return storedValueIn(findSection(sectionName), key);
}

std::optional<std::string_view> IniDocument::storedValueIn(const Section* section,
                                                           std::string_view key) const
{
    if (!section)
        return std::nullopt;
    const std::string_view wanted = lookupName(key);
    for (size_t i = 1; i < section->count; ++i) {
        const Line& line = lineOf(*section, i);
        if (line.kind != Kind::Key && line.kind != Kind::Other)
            continue;
        if (!cp1252::equalsIgnoringCase(name(line), wanted))
            continue;
        if (line.kind == Kind::Other)
            return std::nullopt; // the first line of the name wins, and it has no value
        return value(line);
    }
    return std::nullopt;
}

namespace {

// The profile read of a stored value: one pair of enclosing quotes removed,
// cut to the longest value a read returns.
std::string_view readValue(std::optional<std::string_view> stored, std::string_view fallback)
{
    if (!stored)
        return fallback.substr(0, IniDocument::MaxValueLength);
    std::string_view v = *stored;
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return v.substr(0, IniDocument::MaxValueLength);
}

} // namespace

std::string_view IniDocument::readView(std::string_view section, std::string_view key,
                                       std::string_view fallback) const
{
    return readValue(storedValue(section, key), fallback);
}

IniDocument::SectionReader IniDocument::section(std::string_view name) const
{
    return SectionReader(*this, findSection(name));
}

namespace {

// The number that a section name's digits spell as the look-up would write
// it (no sign, no leading zero), or nothing.
std::optional<size_t> plainNumber(std::string_view digits)
{
    // Any number of at most that many digits fits; a longer one is beyond every count.
    constexpr size_t kMostDigits = std::numeric_limits<size_t>::digits10;
    if (digits.empty() || digits.size() > kMostDigits || (digits[0] == '0' && digits.size() > 1))
        return std::nullopt;
    size_t number = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        number = number * 10 + static_cast<size_t>(c - '0');
    }
    return number;
}

} // namespace

std::vector<IniDocument::SectionReader> IniDocument::numberedSections(std::string_view prefix,
                                                                      size_t count) const
{
    std::vector<SectionReader> found(count, SectionReader(*this, nullptr));
    // Section 0 holds the lines before the first header and has no name.
    for (size_t i = 1; i < sections_.size(); ++i) {
        const std::string_view header = name(lineOf(sections_[i], 0));
        if (header.size() <= prefix.size() ||
            !cp1252::equalsIgnoringCase(header.substr(0, prefix.size()), prefix))
            continue;
        const auto number = plainNumber(header.substr(prefix.size()));
        // Only the first section of a name counts.
        if (number && *number < count && !found[*number].section_)
            found[*number].section_ = &sections_[i];
    }
    return found;
}

std::string_view IniDocument::SectionReader::readView(std::string_view key,
                                                      std::string_view fallback) const
{
    return readValue(document_.storedValueIn(section_, key), fallback);
}

std::string IniDocument::readString(std::string_view section, std::string_view key,
                                    std::string_view fallback) const
{
    return std::string(readView(section, key, fallback));
}

bool IniDocument::writeString(std::string_view sectionName, std::string_view keyName,
                              std::string_view newValue)
{
    sectionName = trimLeft(sectionName);
    keyName = trimLeft(keyName);
    newValue = trimLeft(newValue);

    Section* found = findSection(sectionName);
    if (!found) {
        appendSection(sectionName, keyName, newValue);
        return true;
    }
    Section& section = *found;
    const std::string_view wanted = trim(keyName);
    size_t lastContent = 0;
    for (size_t i = 1; i < section.count; ++i) {
        Line& line = lineOf(section, i);
        if (line.kind != Kind::Blank)
            lastContent = i;
        if (line.kind != Kind::Key && line.kind != Kind::Other)
            continue;
        if (!cp1252::equalsIgnoringCase(name(line), wanted))
            continue;
        if (line.kind == Kind::Key && value(line) == newValue)
            return false;
        const std::string content = std::string(name(line)) + "=" + std::string(newValue);
        std::string raw = encode(content);
        const size_t contentBytes = raw.size();
        raw.append(line.data + line.contentBytes, line.size - line.contentBytes);
        line = makeOwnedLine(std::move(raw), contentBytes);
        return true;
    }

    // A new key goes after the section's last non-blank line, taking over
    // that line's trailing blank lines.
    Line& before = lineOf(section, lastContent);
    const std::string breakRun(before.data + before.contentBytes, before.size - before.contentBytes);
    const std::string crlf = encode("\r\n");
    std::string rest;
    if (breakRun.empty()) {
        // The file's last line had no line break: it gets one.
        std::string raw(before.data, before.size);
        raw += crlf;
        before = makeOwnedLine(std::move(raw), before.contentBytes);
    } else {
        const size_t w = unitWidth();
        const bool pair = breakRun.size() >= 2 * w && breakRun.compare(0, w, encode("\r")) == 0 &&
                          breakRun.compare(w, w, encode("\n")) == 0;
        const size_t first = pair ? 2 * w : w;
        before.size = static_cast<uint32_t>(before.contentBytes + first); // the same bytes, shorter
        rest = breakRun.substr(first);
    }
    std::string raw = encode(std::string(keyName) + "=" + std::string(newValue));
    const size_t contentBytes = raw.size();
    raw += crlf + rest;
    Line added = makeOwnedLine(std::move(raw), contentBytes);
    const size_t at = section.first + lastContent + 1;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), added);
    ++section.count;
    for (Section* later = &section + 1; later != sections_.data() + sections_.size(); ++later)
        ++later->first;
    return true;
}

void IniDocument::appendSection(std::string_view sectionName, std::string_view keyName,
                                std::string_view newValue)
{
    const std::string crlf = encode("\r\n");
    if (!lines_.empty()) {
        Line& last = lines_.back();
        if (last.size == last.contentBytes) {
            // The file did not end with a line break.
            std::string raw(last.data, last.size);
            raw += crlf;
            last = makeOwnedLine(std::move(raw), last.contentBytes);
        }
    }
    std::string header = encode("[" + std::string(sectionName) + "]");
    const size_t headerBytes = header.size();
    const Section section{static_cast<uint32_t>(lines_.size()), 2};
    lines_.push_back(makeOwnedLine(header + crlf, headerBytes));
    std::string key = encode(std::string(keyName) + "=" + std::string(newValue));
    const size_t keyBytes = key.size();
    lines_.push_back(makeOwnedLine(key + crlf, keyBytes));
    indexSection(name(lineOf(section, 0)), sections_.size());
    sections_.push_back(section);
}

std::vector<std::string_view> IniDocument::pieces() const
{
    std::vector<std::string_view> out;
    const auto add = [&out](const char* data, size_t size) {
        if (size == 0)
            return;
        if (!out.empty() && out.back().data() + out.back().size() == data)
            out.back() = std::string_view(out.back().data(), out.back().size() + size);
        else
            out.emplace_back(data, size);
    };
    add(byteOrderMark_.data(), byteOrderMark_.size());
    for (const Line& l : lines_)
        add(l.data, l.size);
    // A torn last unit of a UTF-16 file belongs to no line but stays.
    if (encoding_ == Encoding::Utf16Le && original_ && original_->size() % 2)
        add(original_->data() + original_->size() - 1, 1);
    return out;
}

std::string IniDocument::bytes() const
{
    std::string out;
    for (const std::string_view piece : pieces())
        out += piece;
    return out;
}
