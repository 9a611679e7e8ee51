// Where a photo was taken, in words, offline: the nearest of the world's places of 1,000 or more
// inhabitants (GeoNames' data, carried inside the programs) and its region and country.
#pragma once

#include <optional>
#include <string>

namespace lumora {

// The words a position is named by, in UTF-8: Place within kNearPlaceKm of a place, else Region
// (its first-level division, when GeoNames names one) within kNearRegionKm, else the Country
// alone within kNearCountryKm; beyond that (the sea, the ice) nothing.
struct PlaceName {
  std::string Place, Region, Country;  // Country in English
  std::string CountryCode;  // ISO 3166 two letters (Kosovo's "XK")
  double Kilometres = 0;  // to the nearest place
};
inline constexpr double kNearPlaceKm = 30, kNearRegionKm = 100, kNearCountryKm = 250;

// The first look-up unpacks the table (about 0.1 s); each after searches it. Thread-safe.
std::optional<PlaceName> NearestPlace(double latitude, double longitude);

// "Porto, Portugal", "Northern, Fiji" or "Fiji", with the country named as given (the
// user's language where the platform has it).
std::string PlaceWords(const PlaceName& place, const std::string& country);

}  // namespace lumora
