#include "BoundedJson.hpp"

#include <cstdint>
#include <optional>

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include "JsonNumber.hpp"
#include "ReadOnlyJsonStream.hpp"

namespace Host {

namespace {

bool IsJsonSpace (char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The text as the parser reads it, bounded by its length: checking the encoding reads a
// character's continuation bytes without looking for the end, which a NUL-ended stream would read
// past. Each number that a double holds is shown as "0" followed by spaces to its length, and its
// value is read from its own text: the parser's own number scanning refuses some such numbers (a
// zero with an exponent past 308, a long mantissa with an exponent that brings it back), and so
// it only sees where they lie. Offsets stay those of the text, and the parser still checks
// everything else. Numbers no double holds are shown as they are, so the parser refuses them as
// it always has, or the builder does.
class NumberMaskingStream : public ReadOnlyJsonStream {
public:
    explicit NumberMaskingStream (const std::string& text) : text_ (text)
    {
        // A leading byte-order mark is skipped, byte by byte, as RapidJSON's UTF-8 memory stream
        // skips it; offsets still count from the text's first byte.
        for (const unsigned char mark : {0xEFu, 0xBBu, 0xBFu}) {
            if (pos_ < text_.size () && static_cast<unsigned char> (text_[pos_]) == mark)
                ++pos_;
        }
        MaskNumberFrom (pos_);
    }

    Ch Peek () const { return pos_ < text_.size () ? Shown (pos_) : '\0'; }
    Ch Take ()
    {
        if (pos_ == text_.size ())
            return '\0';
        const Ch shown = Shown (pos_);
        Follow (text_[pos_++]);
        return shown;
    }
    std::size_t Tell () const { return pos_; }

    // Where the escape of a lone surrogate (one of \uDC00 to \uDFFF that follows no \uD800 to
    // \uDBFF) begins in the string the parser has just read, if it holds one. The parser itself
    // refuses a lone first half, but writes a lone second half as three bytes that are no UTF-8.
    std::optional<std::size_t> TakeLoneSurrogate ()
    {
        std::optional<std::size_t> at = loneSurrogate_;
        loneSurrogate_.reset ();
        return at;
    }

    // The value of the number that the parser has just read as the "0" shown in its place; none
    // when the number it read was shown as it is.
    std::optional<JsonNumber> TakeMaskedNumber ()
    {
        if (!masked_ || pos_ != maskBegin_ + 1)
            return std::nullopt;
        std::optional<JsonNumber> number = masked_;
        masked_.reset ();
        return number;
    }

private:
    Ch Shown (std::size_t at) const
    {
        if (at < maskBegin_ || at >= maskEnd_)
            return text_[at];
        return at == maskBegin_ ? '0' : ' ';
    }

    // Follows strings, so that only the places where a value may begin are looked at: the start,
    // and after a '[', '{', ',' or ':' that is no part of a string. The parser takes every byte it
    // reads, so this sees the text in order.
    void Follow (char c)
    {
        if (inString_) {
            if (hexLeft_ > 0) {
                FollowHexDigit (c);
            } else if (escaped_) {
                escaped_ = false;
                hexLeft_ = c == 'u' ? 4 : 0;
                unit_ = 0;
                if (hexLeft_ == 0)
                    afterFirstHalf_ = false;
            } else if (c == '\\') {
                escaped_ = true;
                escapeAt_ = pos_ - 1;
            } else {
                afterFirstHalf_ = false;
                if (c == '"')
                    inString_ = false;
            }
        } else if (c == '"') {
            inString_ = true;
            afterFirstHalf_ = false;
        } else if (c == '[' || c == '{' || c == ',' || c == ':') {
            MaskNumberFrom (pos_);
        }
    }

    // A digit of a \u escape; the parser refuses any other character there.
    void FollowHexDigit (char c)
    {
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0) {
            hexLeft_ = 0;
            return;
        }
        unit_ = unit_ * 16 + static_cast<unsigned> (digit);
        if (--hexLeft_ > 0)
            return;
        const bool firstHalf = unit_ >= 0xD800 && unit_ <= 0xDBFF;
        const bool secondHalf = unit_ >= 0xDC00 && unit_ <= 0xDFFF;
        if (secondHalf && !afterFirstHalf_ && !loneSurrogate_)
            loneSurrogate_ = escapeAt_;
        afterFirstHalf_ = firstHalf;
    }

    void MaskNumberFrom (std::size_t at)
    {
        while (at < text_.size () && IsJsonSpace (text_[at]))
            ++at;
        const std::size_t length = JsonNumberLength (text_.data () + at, text_.size () - at);
        if (length == 0)
            return;  // no number, or a malformed one, which the parser refuses
        const JsonNumber number = ReadJsonNumber (text_.data () + at, length);
        if (number.kind == JsonNumber::OutOfRange)
            return;
        masked_ = number;
        maskBegin_ = at;
        maskEnd_ = at + length;
    }

    const std::string& text_;
    std::size_t pos_ = 0;
    bool inString_ = false;
    bool escaped_ = false;
    // The \u escape being read: where its backslash is, the digits still to come, its value so far;
    // whether the escape just before it was a surrogate's first half.
    std::size_t escapeAt_ = 0;
    int hexLeft_ = 0;
    unsigned unit_ = 0;
    bool afterFirstHalf_ = false;
    std::optional<std::size_t> loneSurrogate_;
    // The number last shown as "0" and spaces, at [maskBegin_, maskEnd_); its value until the
    // parser has read it.
    std::size_t maskBegin_ = 0;
    std::size_t maskEnd_ = 0;
    std::optional<JsonNumber> masked_;
};

// Builds the document as the parser goes and stops it once the text nests deeper than allowed,
// before a deep text can cost stack or memory.
class BoundedBuilder {
public:
    BoundedBuilder (rapidjson::Document& doc, unsigned maxDepth, NumberMaskingStream& in)
        : doc_ (doc), maxDepth_ (maxDepth), in_ (in)
    {}

    bool Null () { return doc_.Null (); }
    bool Bool (bool b) { return doc_.Bool (b); }
    bool Int (int i) { return doc_.Int (i); }
    bool Uint (unsigned u) { return doc_.Uint (u); }
    bool Int64 (std::int64_t i) { return doc_.Int64 (i); }
    bool Uint64 (std::uint64_t u) { return doc_.Uint64 (u); }
    bool Double (double d) { return doc_.Double (d); }
    // Numbers arrive as their text, in a form the parser has checked, or as the "0" shown in
    // place of a number read from the text already.
    bool RawNumber (const char* text, rapidjson::SizeType length, bool)
    {
        const std::optional<JsonNumber> masked = in_.TakeMaskedNumber ();
        const JsonNumber number = masked ? *masked : ReadJsonNumber (text, length);
        switch (number.kind) {
        case JsonNumber::Unsigned:
            return doc_.Uint64 (number.unsignedValue);
        case JsonNumber::Signed:
            return doc_.Int64 (number.signedValue);
        case JsonNumber::Double:
            return doc_.Double (number.doubleValue);
        case JsonNumber::OutOfRange:
            break;
        }
        outOfRange_ = true;  // too large or too small for a double
        return false;
    }
    bool String (const char* s, rapidjson::SizeType n, bool copy)
    {
        return OnlyCharacters () && doc_.String (s, n, copy);
    }
    bool Key (const char* s, rapidjson::SizeType n, bool copy) { return OnlyCharacters () && doc_.Key (s, n, copy); }
    bool StartObject () { return Enter () && doc_.StartObject (); }
    bool EndObject (rapidjson::SizeType members) { return Leave () && doc_.EndObject (members); }
    bool StartArray () { return Enter () && doc_.StartArray (); }
    bool EndArray (rapidjson::SizeType elements) { return Leave () && doc_.EndArray (elements); }

    bool TooDeep () const { return tooDeep_; }
    bool OutOfRange () const { return outOfRange_; }
    std::optional<std::size_t> LoneSurrogate () const { return loneSurrogate_; }

private:
    // Text read holds only characters: a lone surrogate is refused as the parser refuses other
    // bytes that are no UTF-8, since no text of the host can hold it and no writer writes it.
    bool OnlyCharacters ()
    {
        loneSurrogate_ = in_.TakeLoneSurrogate ();
        return !loneSurrogate_;
    }

    bool Enter ()
    {
        if (++depth_ > maxDepth_)
            tooDeep_ = true;
        return !tooDeep_;
    }
    bool Leave ()
    {
        --depth_;
        return true;
    }

    rapidjson::Document& doc_;
    unsigned maxDepth_;
    NumberMaskingStream& in_;
    unsigned depth_ = 0;
    bool tooDeep_ = false;
    bool outOfRange_ = false;
    std::optional<std::size_t> loneSurrogate_;
};

}  // namespace

bool ParseBoundedJson (const std::string& text, unsigned maxDepth, rapidjson::Document* doc, std::string* error)
{
    NumberMaskingStream in (text);
    BoundedBuilder builder (*doc, maxDepth, in);
    rapidjson::ParseResult parsed;
    auto parse = [&] (rapidjson::Document&) {
        rapidjson::Reader reader;
        parsed = reader.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag |
                              rapidjson::kParseNumbersAsStringsFlag> (in, builder);
        return !parsed.IsError ();
    };
    doc->Populate (parse);
    if (!parsed.IsError ())
        return true;
    if (builder.TooDeep ())
        *error = "nests deeper than " + std::to_string (maxDepth) + " levels";
    else if (builder.LoneSurrogate ())
        *error =
            "holds a lone surrogate, which is no character (byte " + std::to_string (*builder.LoneSurrogate ()) + ")";
    else if (builder.OutOfRange ())
        *error = "holds a number no double holds (byte " + std::to_string (parsed.Offset ()) + ")";
    else
        *error = "is no JSON (byte " + std::to_string (parsed.Offset ()) +
                 "): " + rapidjson::GetParseError_En (parsed.Code ());
    doc->SetNull ();
    return false;
}

}  // namespace Host
