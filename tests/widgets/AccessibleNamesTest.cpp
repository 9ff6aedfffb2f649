// The widget layer's dialogs and controls are named by the caption they show, or by their hint
// when they show a picture or a symbol only; the hint is their description.
#include <QToolButton>

#include <memory>

#include "AccessibleNames.h"
#include "WidgetFixture.h"
#include "wCalculator.h"
#include "wDBNavigator.h"
#include "wFilterDialog.h"
#include "wLocateDialog.h"
#include "wSearchDialog.h"

using WidgetAccessibleNames = TWidgetTest;

TEST_F(WidgetAccessibleNames, DialogsAndTheNavigatorNameControlsByCaptionOrHint) {
  TLocateDialog locate(&Source);
  TSearchDialog search(&Source);
  TFilterDialog filter(&Fields);
  TCalculatorDialog calculator;
  auto* navigator = Add(new TDBNavigator);
  navigator->SetDataSource(&Source);
  navigator->SetButtons({TNavButton::nbFirst, TNavButton::nbNext, TNavButton::nbLocate, TNavButton::nbFilter});
  navigator->SetHint(TNavButton::nbLocate, "Locate a field");
  navigator->SetHint(TNavButton::nbNext, "Move to the next field");
  for (QWidget* window : {static_cast<QWidget*>(&locate), static_cast<QWidget*>(&search),
                          static_cast<QWidget*>(&filter), static_cast<QWidget*>(&calculator), &Form})
    EXPECT_EQ(AccessibleNameFaults(window), "") << window->metaObject()->className();

  // A worded button keeps its caption as name when its hint changes; a symbol follows the hint.
  EXPECT_EQ(navigator->Button(TNavButton::nbLocate)->accessibleDescription(), "Locate a field");
  EXPECT_EQ(navigator->Button(TNavButton::nbNext)->accessibleName(), "Move to the next field");
}
