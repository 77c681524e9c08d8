// One INI file in memory, read and changed as Windows' profile functions do.
//
// The document keeps the file's bytes line by line. A read never changes it;
// a write changes only the one line it sets, or adds one key line or one
// section, so every other byte of the file stays as it was. Text is
// Windows-1252; a file that starts with a UTF-8 or UTF-16 LE byte-order mark
// is read as Windows-1252 and written back in its own encoding.
//
// Matching: section and key names are trimmed of white space and compared
// without regard to letter case. Only the first section of a name counts,
// and within it the first line of a name; a line without '=' hides a later
// key of the same name. Values are trimmed; one pair of matching quotes
// around the whole value is removed on reading; at most MaxValueLength
// characters are returned.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class IniDocument {
public:
    // Longest value a read returns, as Windows' 2048-byte buffer allows.
    static constexpr size_t MaxValueLength = 2047;

    // An empty file.
    IniDocument() = default;
    // The file with these bytes.
    explicit IniDocument(std::string_view bytes);
    // The same, taking the bytes over instead of copying them.
    explicit IniDocument(std::string&& bytes);
    explicit IniDocument(const char* bytes) : IniDocument(std::string_view(bytes)) {}

    // The value as stored (trimmed, quotes kept), or nothing when the
    // section or key is missing or hidden by a line without '='.
    std::optional<std::string_view> storedValue(std::string_view section,
                                                std::string_view key) const;

    // The profile read: the value without one pair of enclosing quotes, cut
    // to MaxValueLength, or fallback when the section or key is missing.
    std::string readString(std::string_view section, std::string_view key,
                           std::string_view fallback) const;

    // The same value as a view into the document (or into fallback), valid
    // while the document is unchanged; for look-ups that only compare.
    std::string_view readView(std::string_view section, std::string_view key,
                              std::string_view fallback) const;

    class SectionReader;
    // A section looked up once, for reading several of its keys; valid while
    // the document is unchanged.
    SectionReader section(std::string_view name) const;

    // The sections prefix0, prefix1, ... up to prefix<count - 1>, each as
    // section() finds it, found in one pass over the file instead of one
    // look-up per number: listing a unit's devices takes tens of thousands
    // of these at a large installation's start. The prefix must not end in
    // a digit (or "dev1" + "0" would also be "dev" + "10").
    std::vector<SectionReader> numberedSections(std::string_view prefix, size_t count) const;

    // The profile write: gives the key the value, creating the section and
    // the key as needed. Leading white space of the names and the value is
    // dropped. An existing line is rewritten as "StoredName=value"; a new key
    // goes after the last non-blank line of its section; a new section goes
    // at the end of the file. Returns whether the bytes changed; writing the
    // stored value again changes nothing. Callers refuse CR, LF and NUL.
    bool writeString(std::string_view section, std::string_view key, std::string_view value);

    // The whole file as it would be written.
    std::string bytes() const;

    // The same bytes as a few pieces, in order, that stay valid as long as
    // the document is unchanged: runs of lines that still lie side by side
    // as read come out as one piece, so writing needs no copy.
    std::vector<std::string_view> pieces() const;

private:
    enum class Encoding : uint8_t { Ansi, Utf8, Utf16Le };
    enum class Kind : uint8_t { Blank, Header, Key, Other };

    // One line. Its bytes stay where they are: in the file as read, or in
    // the text of a line written since, which the document keeps alive. So
    // reading a file copies no line, and copying a document copies no text;
    // the line itself is plain data, cheap to move.
    struct Line {
        const char* data = nullptr; // bytes as in the file, line break run included
        uint32_t size = 0;
        uint32_t contentBytes = 0;  // bytes before the line break run
        Kind kind = Kind::Blank;
        uint32_t nameBegin = 0, nameEnd = 0, valueBegin = 0, valueEnd = 0;
        uint32_t decoded = 0; // files with a byte-order mark: index of the Windows-1252 content
    };
    // The lines of one section, lines_[first, first + count), its header
    // first; section 0 holds the lines before the first header and has no
    // header. Sections follow each other in file order.
    struct Section {
        uint32_t first = 0;
        uint32_t count = 0;
    };

    const Line& lineOf(const Section& section, size_t i) const { return lines_[section.first + i]; }
    Line& lineOf(const Section& section, size_t i) { return lines_[section.first + i]; }
    std::optional<std::string_view> storedValueIn(const Section* section,
                                                  std::string_view key) const;
    std::string_view text(const Line& line) const;
    std::string_view name(const Line& line) const;
    std::string_view value(const Line& line) const;
    std::string encode(std::string_view text) const;
    size_t unitWidth() const { return encoding_ == Encoding::Utf16Le ? 2 : 1; }
    Line makeLine(const char* data, size_t size, size_t contentBytes);
    Line makeOwnedLine(std::string bytes, size_t contentBytes);
    void classify(Line& line) const;
    void indexSection(std::string_view name, size_t index);
    const Section* findSection(std::string_view name) const;
    Section* findSection(std::string_view name);
    void appendSection(std::string_view section, std::string_view key, std::string_view value);

    Encoding encoding_ = Encoding::Ansi;
    std::string byteOrderMark_;
    std::shared_ptr<const std::string> original_;
    std::vector<std::shared_ptr<const std::string>> written_;
    std::vector<std::string> decodedTexts_; // line contents of a file with a byte-order mark
    // All lines in file order, and the sections they form. A document holds
    // a few blocks, not one per section or line: a large installation keeps
    // a thousand parsed files at once.
    std::vector<Line> lines_;
    std::vector<Section> sections_{Section{}};
    // (Hash of the upper-cased section name, section index), sorted.
    std::vector<std::pair<uint64_t, uint32_t>> sectionsByHash_;
};

// The reads of IniDocument within one section; a missing section reads every
// key as its fallback.
class IniDocument::SectionReader {
public:
    std::string_view readView(std::string_view key, std::string_view fallback) const;
    std::string readString(std::string_view key, std::string_view fallback) const
    {
        return std::string(readView(key, fallback));
    }

private:
    friend class IniDocument;
    SectionReader(const IniDocument& document, const Section* section)
        : document_(document), section_(section)
    {
    }
    const IniDocument& document_;
    const Section* section_;
};
