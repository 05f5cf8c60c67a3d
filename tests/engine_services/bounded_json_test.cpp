/*
 * Holds parseBoundedJson against nlohmann's own parser: what that parser accepts must give the
 * identical value, and what it refuses must be refused. On top of that come the rules of the
 * bounded reader itself, a nesting limit, an error that carries line and column, and messages that
 * stay short for huge input. The helpers for excerpts and numbers, which keep text short, are
 * tested on their own at the end.
 */
#include "engine/bounded_json.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

using lr::JsonInputError;
using lr::kMaxJsonDepth;
using lr::parseBoundedJson;
using nlohmann::json;

namespace {

// For example, nested(2) gives "[[]]", and nested(2, "1") gives "[[1]]".
std::string nested(int depth, const std::string& inside = "") {
  return std::string(static_cast<std::size_t>(depth), '[') + inside +
         std::string(static_cast<std::size_t>(depth), ']');
}

TEST(BoundedJson, AcceptsNestingUpToTheLimitAndBracketsInsideStringsAndComments) {
  // The two checks pin the depth exactly: deeper than 63 but not deeper than 64 means 64 levels.
  EXPECT_TRUE(lr::isNestedDeeper(parseBoundedJson(nested(kMaxJsonDepth)), kMaxJsonDepth - 1));
  EXPECT_FALSE(lr::isNestedDeeper(parseBoundedJson(nested(kMaxJsonDepth)), kMaxJsonDepth));
  const std::string brackets(1000, '[');
  // The string holds 1000 brackets, one escaped quote and 1000 more brackets, so 2001 characters.
  // If the escaped quote were taken for the end of the string, the brackets after it would count
  // as nesting.
  EXPECT_EQ(parseBoundedJson("[\"" + brackets + "\\\"" + brackets + "\"]")[0].get<std::string>().size(),
            2001u);
  EXPECT_EQ(parseBoundedJson("// " + brackets + "\n/* " + brackets + " */ [1]", true), json::array({1}));
}

// Same document to the last detail: the kind of every value (an unsigned, a signed and a floating
// number are all equal to nlohmann's ==) and the bits of every double.
::testing::AssertionResult sameDocument(const json& a, const json& b, const std::string& at = "$") {
  if (a.type() != b.type())
    return ::testing::AssertionFailure() << at << ": " << a.type_name() << " " << a.dump() << " against "
                                         << b.type_name() << " " << b.dump();
  if (a.is_number_float()) {
    // Comparing bits tells -0.0 from 0.0, which == treats as equal.
    if (std::bit_cast<std::uint64_t>(a.get<double>()) != std::bit_cast<std::uint64_t>(b.get<double>()))
      return ::testing::AssertionFailure() << at << ": " << a.dump() << " against " << b.dump();
  } else if (a.is_object()) {
    if (a.size() != b.size()) return ::testing::AssertionFailure() << at << ": members differ";
    // nlohmann's default object keeps its keys sorted, so both iterators meet the same key at the
    // same step. The size check above keeps jt from running past the end.
    for (auto it = a.begin(), jt = b.begin(); it != a.end(); ++it, ++jt) {
      if (it.key() != jt.key())
        return ::testing::AssertionFailure() << at << ": " << it.key() << " against " << jt.key();
      // The path grows with the recursion, for example to $.b.c[0], so a failure names the exact
      // spot.
      if (auto r = sameDocument(*it, *jt, at + "." + it.key()); !r) return r;
    }
  } else if (a.is_array()) {
    if (a.size() != b.size()) return ::testing::AssertionFailure() << at << ": lengths differ";
    for (std::size_t i = 0; i < a.size(); ++i)
      if (auto r = sameDocument(a[i], b[i], at + "[" + std::to_string(i) + "]"); !r) return r;
  } else if (a != b) {
    return ::testing::AssertionFailure() << at << ": " << a.dump() << " against " << b.dump();
  }
  return ::testing::AssertionSuccess();
}

// Whatever way a document is read, it is the document nlohmann's parser makes of it: the game's
// own content files, and texts made to catch a shortcut (number kinds and limits, escapes,
// non-ASCII text, repeated names, comments, a byte-order mark).
TEST(BoundedJson, ReadsEveryDocumentAsTheParserDoes) {
  // The flag tells whether comments are allowed. Several numbers sit on a boundary:
  // 18446744073709551615 is the largest unsigned 64-bit integer, and one more has to become a
  // double. The last text has a raw tab inside a string, which the parser refuses, so it takes the
  // exception path below.
  std::vector<std::pair<std::string, bool>> texts = {
      {R"({"a": 0, "b": -0, "c": -0.0, "d": 0.0, "e": 1e5, "f": 1E-5, "g": 2.5e+3, "h": -7})", false},
      {R"([18446744073709551615, 18446744073709551616, -9223372036854775808, -9223372036854775809])", false},
      {R"([1.7976931348623157e308, 4.9e-324, 2.2250738585072014e-308, 0.30000000000000004, 123456789012345678901234567890])",
       false},
      {R"([9007199254740993.0, 1.00000000000000011102230246251565404236316680908203125, 2.2250738585072011e-308,)"
       R"( 2.4703282292062327e-324, 2.4703282292062328e-324, 7.2057594037927933e16, 0.1e1, 123.456e-2, 1e22, 1e23])",
       false},
      {R"({"a": 1, "a": 2, "b": {"c": [1], "c": {"d": null}}})", false},
      {R"({"t\u0065xt": "caf\u00e9 \ud83d\ude00 \"quoted\" \\ \/ \b\f\n\r\t", "plain": "cafÃ©"})", false},
      {"\xef\xbb\xbf{\"bom\": true}", false},
      {"// a comment\n{\"x\": /* inside */ [1, 2 /* and */], // to the end\r\"y\": false}\n/* last */", true},
      {" \t\r\n[ ] ", false},
      {"{}", false},
      {"\"just a text\"", false},
      {"-12.5e-1", false},
      {"[true, false, null, [], {}, [[]], {\"\": \"\"}]", false},
      {"{\"del\": \"\x7f\", \"tab\": \"a\tb\"}", false}};
  for (const auto& entry : std::filesystem::recursive_directory_iterator(LANERUSH_CONTENT_DIR))
    if (entry.is_regular_file() && entry.path().extension() == ".json") {
      // Binary mode keeps the bytes as they are, line endings included.
      std::ifstream in(entry.path(), std::ios::binary);
      std::stringstream ss;
      ss << in.rdbuf();
      texts.emplace_back(ss.str(), true);
    }
  // The table has 14 entries, so at least 17 content files must have been found; a wrong or empty
  // folder cannot pass unnoticed.
  ASSERT_GT(texts.size(), 30u);
  for (const auto& [text, comments] : texts) {
    json expected;
    try {
      expected = json::parse(text, nullptr, true, comments);
    } catch (const json::exception& e) {
      EXPECT_THROW(parseBoundedJson(text, comments), JsonInputError) << text.substr(0, 200);
      // With no expected value there is nothing to compare, so agreement on the refusal completes
      // this text.
      continue;
    }
    EXPECT_TRUE(sameDocument(parseBoundedJson(text, comments), expected)) << text.substr(0, 200);
  }
}

// Texts that look nearly plain but are not JSON are refused as the parser refuses them.
TEST(BoundedJson, RefusesNearlyPlainTextsAtTheParsersPlace) {
  // Each text is first given to nlohmann's parser to prove that it belongs in the table. Its
  // overflow error for 1e999 is not a parse error, hence the catch of the common base class.
  for (const char* text : {"{\"a\": 01}", "[1,]", "{\"a\" 1}", "[1 2]", "truex", "[-]", "[1.]", "[1e]",
                           "{\"a\": 1}}", "/* open", "[\"a\tb\"]", "[nul]", "{,}", "[1e999]", "", "  "}) {
    try {
      [[maybe_unused]] const json parsed = json::parse(text, nullptr, true, true);
      ADD_FAILURE() << "the parser takes " << text;
      continue;
    } catch (const json::exception&) {
    }
    try {
      parseBoundedJson(text, true);
      ADD_FAILURE() << "accepted " << text;
    } catch (const JsonInputError&) {  // the parser's own message, which the table above pins
    }
  }
}

// Line and column count from 1 and name the character at which reading has to stop.
struct Refused {
  const char* what;
  std::string text;
  bool comments;
  std::size_t line, column;
  const char* mentions;
};

TEST(BoundedJson, RefusesWithThePlaceAndAShortMessage) {
  // The columns follow from the text before the fault. In the case with brackets in a string, 9
  // characters come first and one of them opens level 1, so level 65 is reached 64 brackets later,
  // at column 73. Texts with a NUL byte are built with an explicit length, since the constructor
  // would otherwise stop at that byte. The unterminated text is reported one past its last
  // character.
  const Refused cases[] = {
      {"one past the limit", nested(kMaxJsonDepth + 1), false, 1, 65,
       "nested deeper than 64 levels (the limit)"},
      {"deep objects on line 3", "\n\n  " + std::string(100000, '{'), false, 3, 67, "nested deeper than 64"},
      {"deep after a string with brackets", "[\"]]]]\", " + nested(200000), false, 1, 73, "deeper than 64"},
      {"deep after a comment that closes", "/* ]]] */" + nested(100), true, 1, 74, "deeper than 64"},
      {"a NUL byte after the value", std::string("[1]\0[2]", 7), false, 1, 4, "NUL byte"},
      {"deep after escaped quotes and backslashes", R"(["x\"]]]\\", )" + nested(200), false, 1, 77,
       "deeper than 64"},
      {"a NUL byte that a backslash escapes", std::string("[\"a\\\0\"]", 6), false, 1, 5, "NUL byte"},
      {"a NUL byte in a block comment", std::string("/* \0 */[1]", 11), true, 1, 4, "NUL byte"},
      {"a NUL byte after a line comment", std::string("[1, // c\n\0]", 11), true, 2, 1, "NUL byte"},
      {"a long bad token", "[" + std::string(1000000, 'x') + "]", false, 1, 2, "invalid literal"},
      {"a long unterminated text", "\n[\"" + std::string(1000000, 'y'), false, 2, 1000003,
       "missing closing quote"},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      parseBoundedJson(c.text, c.comments);
      ADD_FAILURE() << "accepted";
    } catch (const JsonInputError& e) {
      EXPECT_EQ(e.line(), c.line) << e.what();
      EXPECT_EQ(e.column(), c.column) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
      // Searching backwards from position 0 can match only at the start, so this checks that the
      // message begins with the place.
      EXPECT_EQ(std::string(e.what()).rfind("line " + std::to_string(c.line) + ", column ", 0), 0u)
          << e.what();
      // The limit is fixed although some of the texts are a million characters long, so a message
      // cannot quote its input in full.
      EXPECT_LT(std::string(e.what()).size(), 240u) << e.what();
    }
  }
}

TEST(BoundedJson, ExcerptsStayShortWhateverTheValue) {
  json deep = json::array();
  json* at = &deep;
  // emplace_back returns the new element, and the next round fills that one, giving one level more
  // each time.
  for (int i = 0; i < 1000; ++i) at = &at->emplace_back(json::array());  // deeper than any parse gives
  const json cases[] = {
      json(std::string(100'000'000, 'n')), json::array({std::string(1000, 'a'), std::string(1000, 'b')}),
      json{{std::string(1000, 'k'), 1}},   deep,
      json(std::vector<int>(100000, 7)),
  };
  for (const json& v : cases) {
    const std::string excerpt = lr::jsonExcerpt(v);
    EXPECT_LT(excerpt.size(), 200u) << excerpt;
    // The dots show the reader that something was left out. A value that fits, like the one below,
    // is printed whole and without them.
    EXPECT_NE(excerpt.find("..."), std::string::npos) << excerpt;
  }
  EXPECT_EQ(lr::jsonExcerpt(json::parse(R"({"a": [1, 2.5, "x"], "b": null})")),
            R"({"a": [1, 2.5, "x"], "b": null})");
  EXPECT_TRUE(lr::isNestedDeeper(deep, kMaxJsonDepth));
  EXPECT_EQ(lr::textExcerpt(std::string(100, 'z'), 10), "zzzzzzzzzz... (100 bytes)");
  // The last character takes two bytes and a cut at 4 would split it, so the excerpt goes back to
  // 3 bytes; the size given is that of the full text.
  EXPECT_EQ(lr::textExcerpt("caf\xc3\xa9", 4), "caf... (5 bytes)") << "never cuts a character in two";
}

TEST(BoundedJson, NumbersInMessagesArePrintedShort) {
  EXPECT_EQ(lr::shortNumber(1e308), "1e+308");
  EXPECT_EQ(lr::shortNumber(2.5), "2.5");
  EXPECT_EQ(lr::shortNumber(-0.001), "-0.001");
  // Six significant digits are kept, so 123456789 is rounded to 1.23457e+08.
  EXPECT_EQ(lr::shortNumber(123456789.0), "1.23457e+08");
}

}  // namespace
