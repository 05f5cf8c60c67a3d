// The two wallets: the stored balance "TotalCoins", its display and the operations on it.
#include <gtest/gtest.h>

#include <climits>
#include <optional>

#include "../menus/menu_test_support.h"
#include "profile/total_coins.h"
#include "profile/vorn_total_coins.h"

using lrtest::MenuWorld;

namespace {

enum class Op { Add, Deduct };
// One operation on one starting balance. The expected number is checked in the store and in the
// wallet's own copy, and the shown text on the label.
struct WalletCase {
  std::optional<int> stored;  // nothing: a fresh profile
  Op op;
  int amount;
  int expected;
  const char* shown;
};

// A balance may go below zero: 1500 less 2000 gives -500. At the ends of int the result stays at
// the limit instead of wrapping. Deducting INT_MIN from 0 would give 2147483648, one above
// INT_MAX, so negating the amount as an int does not work here.
const WalletCase kCases[] = {
    {std::nullopt, Op::Add, 1000, 1000, "1000"},
    {1500, Op::Deduct, 2000, -500, "-500"},
    {std::nullopt, Op::Deduct, 300, -300, "-300"},
    {-500, Op::Add, 2000, 1500, "1500"},
    {12000, Op::Deduct, 10000, 2000, "2000"},
    {INT_MAX - 5, Op::Add, 999999, INT_MAX, "2147483647"},
    {INT_MIN + 5, Op::Deduct, 10, INT_MIN, "-2147483648"},
    {0, Op::Deduct, INT_MIN, INT_MAX, "2147483647"},
};

// Runs each case on a wallet class with its own text kind.
template <class Wallet, class Text>
void runWalletCases() {
  for (const WalletCase& c : kCases) {
    MenuWorld m;
    // With nothing stored the profile stays untouched, and the expected sums show that a missing
    // balance counts as 0.
    if (c.stored) m.setCoins(*c.stored);
    lr::GameObject& o = m->createObject("Wallet");
    auto& text = o.addComponent<Text>();
    auto& wallet = o.addComponent<Wallet>();
    wallet.coinsTxt = &text;
    m.frame();
    if (c.op == Op::Add)
      wallet.AddCoins(c.amount);
    else
      wallet.deductCoins(c.amount);
    EXPECT_EQ(m.coins(), c.expected) << c.amount;
    EXPECT_EQ(wallet.totalCoins, c.expected);
    EXPECT_EQ(text.text, c.shown);
    m.frame();
    EXPECT_EQ(text.text, c.shown) << "the frame's redisplay shows the same";
  }
}

TEST(Wallet, UiTextWalletCases) { runWalletCases<lr::VornTotalCoins, lr::UIText>(); }
TEST(Wallet, TextLabelWalletCases) { runWalletCases<lr::TotalCoins, lr::TextMesh>(); }

TEST(Wallet, ClearCoinsDeletesTheWholeProfile) {
  MenuWorld m;
  m.start("menu_panel_form");
  m.setCoins(4200);
  // Makes sure the profile holds something first, otherwise the empty check after ClearCoins would
  // prove nothing.
  ASSERT_FALSE(m.profile().ints().empty());
  auto& wallet = m.component<lr::VornTotalCoins>("CoinBar");
  wallet.UpdateCoins();
  EXPECT_EQ(m.uiText("CoinsText"), "4200");
  wallet.ClearCoins();
  EXPECT_TRUE(m.profile().ints().empty());
  EXPECT_TRUE(m.profile().texts().empty());
  EXPECT_EQ(wallet.totalCoins, 0);
  EXPECT_EQ(m.uiText("CoinsText"), "0");
}

TEST(Wallet, AWalletShowsItsOwnCopyUntilItReadsTheStoreAgain) {
  MenuWorld m;
  m.setCoins(5000);
  lr::GameObject& o = m->createObject("Wallets");
  auto& text = o.addComponent<lr::UIText>();
  auto& label = o.addComponent<lr::TextMesh>();
  auto& ui = o.addComponent<lr::VornTotalCoins>();
  auto& mesh = o.addComponent<lr::TotalCoins>();
  ui.coinsTxt = &text;
  mesh.coinsTxt = &label;
  m.frame();
  // Adding through the wallet changes the store and that wallet's copy together, so the store and
  // the mesh wallet both stand at 6000 while the other wallet still holds 5000.
  mesh.AddCoins(1000);
  m.setCoins(m.coins() + 595);  // the results screen pays behind both wallets' backs
  m.frame();
  EXPECT_EQ(text.text, "5000");
  EXPECT_EQ(label.text, "6000");
  // UpdateCoins reads the store again: 6000 + 595 = 6595.
  ui.UpdateCoins();
  EXPECT_EQ(text.text, "6595");
  // Each wallet class keeps its own staticInstance, so two live wallets of different classes do
  // not displace each other.
  EXPECT_EQ(lr::VornTotalCoins::staticInstance.get(), &ui);
  EXPECT_EQ(lr::TotalCoins::staticInstance.get(), &mesh);
}

TEST(Wallet, WithNoLiveWalletTheStoredBalanceStillChanges) {
  MenuWorld m;
  m.setCoins(700);
  lr::VornTotalCoins::addCoins(m.world(), 300);
  lr::TotalCoins::addCoins(m.world(), 1000);
  // The static calls work on the store without a wallet object, and both classes share it: 700 +
  // 300 + 1000 - 2500 = -500.
  lr::VornTotalCoins::takeCoins(m.world(), 2500);
  EXPECT_EQ(m.coins(), -500);
  EXPECT_EQ(lr::VornTotalCoins::balance(m.world()), -500);
}

TEST(Wallet, TheGarageJudgesAPriceAgainstTheStoredBalance) {
  MenuWorld m;
  m.setCoins(1000);
  lr::GameObject& o = m->createObject("Wallet");
  auto& wallet = o.addComponent<lr::VornTotalCoins>();
  m.frame();
  ASSERT_EQ(wallet.totalCoins, 1000);
  m.setCoins(12000);  // a reward paid through the other wallet class
  EXPECT_EQ(lr::VornTotalCoins::balance(m.world()), 12000);
}

}  // namespace
