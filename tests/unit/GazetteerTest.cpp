#include "pictures/Gazetteer.h"

#include <gtest/gtest.h>

namespace lumora {
namespace {

TEST(Gazetteer, NamesThePlaceRegionOrCountryByDistance) {
  struct Case {
    double lat, lon;
    const char* words;  // nullptr: nothing
  } cases[] = {
      {41.1496, -8.6110, "Porto, Portugal"},  // a city, one of four places of the name
      {48.5800, 7.7600, "Strasbourg, France"},  // on the Rhine: the border is a few km east
      {48.5720, 7.8120, "Kehl, Germany"},
      {-54.8000, -68.3000, "Ushuaia, Argentina"},
      {66.3232, 179.9000, "Chukotka, Russia"},  // 36 km across the date line from Egvekinot
      {-16.7800, -179.9800, "Northern, Fiji"},  // 73 km from Savusavu, across the line
      {-16.7800, -179.0000, "Fiji"},  // 163 km from Tubou
      {74.0, -40.0, nullptr},  // Greenland's ice, 529 km from Upernavik
      {30.0, -40.0, nullptr},  // the middle of the Atlantic
      {90.0, 0.0, nullptr},
      {-90.0, 123.0, nullptr},
      {0.0, 0.0, nullptr},  // where a missing position reads as zero
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lat << ", " << c.lon);
    const auto place = NearestPlace(c.lat, c.lon);
    if (!c.words) {
      EXPECT_FALSE(place) << PlaceWords(*place, place->Country);
      continue;
    }
    ASSERT_TRUE(place);
    EXPECT_EQ(PlaceWords(*place, place->Country), c.words);
  }
}

TEST(Gazetteer, GivesCodesAndDistanceAndRefusesWhatIsNoPosition) {
  const auto porto = NearestPlace(41.1485, -8.61097);
  ASSERT_TRUE(porto);
  EXPECT_EQ(porto->Place, "Porto");
  EXPECT_EQ(porto->CountryCode, "PT");
  EXPECT_LT(porto->Kilometres, 0.01);
  // A name in the user's language replaces the country's English one; a region named as its
  // country is said once.
  EXPECT_EQ(PlaceWords(*porto, "Portugal (pt)"), "Porto, Portugal (pt)");
  EXPECT_EQ(PlaceWords(PlaceName{"", "Monaco", "Monaco", "MC", 40}, "Monaco"), "Monaco");
  EXPECT_EQ(PlaceWords(PlaceName{"", "", "Fiji", "FJ", 120}, "Fiji"), "Fiji");
  EXPECT_FALSE(NearestPlace(91, 0));
  EXPECT_FALSE(NearestPlace(0.0 / 0.0, 0));
}

}  // namespace
}  // namespace lumora
