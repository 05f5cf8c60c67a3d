#include "engine/bounded_json.h"

#include <gtest/gtest.h>

using lr::JsonInputError;
using lr::kMaxJsonDepth;
using lr::parseBoundedJson;
using nlohmann::json;

namespace {

std::string nested(int depth, const std::string& inside = "") {
  return std::string(static_cast<std::size_t>(depth), '[') + inside +
         std::string(static_cast<std::size_t>(depth), ']');
}

TEST(BoundedJson, AcceptsNestingUpToTheLimitAndBracketsInsideStringsAndComments) {
  EXPECT_TRUE(lr::isNestedDeeper(parseBoundedJson(nested(kMaxJsonDepth)), kMaxJsonDepth - 1));
  EXPECT_FALSE(lr::isNestedDeeper(parseBoundedJson(nested(kMaxJsonDepth)), kMaxJsonDepth));
  const std::string brackets(1000, '[');
  EXPECT_EQ(parseBoundedJson("[\"" + brackets + "\\\"" + brackets + "\"]")[0].get<std::string>().size(),
            2001u);
  EXPECT_EQ(parseBoundedJson("// " + brackets + "\n/* " + brackets + " */ [1]", true), json::array({1}));
}

struct Refused {
  const char* what;
  std::string text;
  bool comments;
  std::size_t line, column;
  const char* mentions;
};

TEST(BoundedJson, RefusesWithThePlaceAndAShortMessage) {
  const Refused cases[] = {
      {"one past the limit", nested(kMaxJsonDepth + 1), false, 1, 65,
       "nested deeper than 64 levels (the limit)"},
      {"deep objects on line 3", "\n\n  " + std::string(100000, '{'), false, 3, 67, "nested deeper than 64"},
      {"deep after a string with brackets", "[\"]]]]\", " + nested(200000), false, 1, 73, "deeper than 64"},
      {"deep after a comment that closes", "/* ]]] */" + nested(100), true, 1, 74, "deeper than 64"},
      {"a NUL byte after the value", std::string("[1]\0[2]", 7), false, 1, 4, "NUL byte"},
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
      EXPECT_EQ(std::string(e.what()).rfind("line " + std::to_string(c.line) + ", column ", 0), 0u)
          << e.what();
      EXPECT_LT(std::string(e.what()).size(), 240u) << e.what();
    }
  }
}

TEST(BoundedJson, ExcerptsStayShortWhateverTheValue) {
  json deep = json::array();
  json* at = &deep;
  for (int i = 0; i < 1000; ++i) at = &at->emplace_back(json::array());  // deeper than any parse gives
  const json cases[] = {
      json(std::string(100'000'000, 'n')), json::array({std::string(1000, 'a'), std::string(1000, 'b')}),
      json{{std::string(1000, 'k'), 1}},   deep,
      json(std::vector<int>(100000, 7)),
  };
  for (const json& v : cases) {
    const std::string excerpt = lr::jsonExcerpt(v);
    EXPECT_LT(excerpt.size(), 200u) << excerpt;
    EXPECT_NE(excerpt.find("..."), std::string::npos) << excerpt;
  }
  EXPECT_EQ(lr::jsonExcerpt(json::parse(R"({"a": [1, 2.5, "x"], "b": null})")),
            R"({"a": [1, 2.5, "x"], "b": null})");
  EXPECT_TRUE(lr::isNestedDeeper(deep, kMaxJsonDepth));
  EXPECT_EQ(lr::textExcerpt(std::string(100, 'z'), 10), "zzzzzzzzzz... (100 bytes)");
  EXPECT_EQ(lr::textExcerpt("caf\xc3\xa9", 4), "caf... (5 bytes)") << "never cuts a character in two";
}

TEST(BoundedJson, NumbersInMessagesArePrintedShort) {
  EXPECT_EQ(lr::shortNumber(1e308), "1e+308");
  EXPECT_EQ(lr::shortNumber(2.5), "2.5");
  EXPECT_EQ(lr::shortNumber(-0.001), "-0.001");
  EXPECT_EQ(lr::shortNumber(123456789.0), "1.23457e+08");
}

}  // namespace
