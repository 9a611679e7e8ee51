/*
 * Names a position by its nearest known place. The first NearestPlace call inflates the embedded
 * table and Read checks it and points into it; after that the table is only read, so threads can
 * share it without a lock. Places are held as points on the unit sphere in k-d tree order, Search
 * finds the nearest by straight-line distance, and the true distance in kilometres then decides
 * how precise a name is given. PlaceWords joins the result into a caption.
 */
#include "pictures/Gazetteer.h"

#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

namespace lumora {

const unsigned char* PackedGazetteer(size_t& size);

namespace {

constexpr double kEarthKm = 6371.0088;
constexpr double kRadians = 3.14159265358979323846 / 180;
constexpr uint16_t kNoRegion = 0xFFFF;

// The name pointers and country refer into bytes, so bytes must not change after Read, and a
// copied Table would still point into the first one's memory.
struct Table {
  std::vector<char> bytes;  // unpacked; the names point into it
  std::vector<const char*> countryCodes, countryNames, regionNames, placeNames;
  std::vector<uint8_t> regionCountry;
  std::vector<int32_t> lat, lon;  // 1e-5 degrees
  const uint8_t* country = nullptr;
  std::vector<uint16_t> region;
  std::vector<float> xyz;  // each place's point on the unit sphere, in tree order
  bool ok = false;
};

// Starts at twice the packed size and doubles whenever the output is full. Cut off or damaged
// input ends the loop with another code than Z_STREAM_END and gives an empty vector.
std::vector<char> Unpack(const unsigned char* packed, size_t size) {
  std::vector<char> out(size * 2);
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return {};
  z.next_in = const_cast<Bytef*>(packed);
  z.avail_in = static_cast<uInt>(size);
  int r = Z_OK;
  while (r == Z_OK) {
    if (z.total_out == out.size()) out.resize(out.size() * 2);
    // Set again on every round, because resizing may have moved the buffer.
    z.next_out = reinterpret_cast<Bytef*>(out.data() + z.total_out);
    z.avail_out = static_cast<uInt>(out.size() - z.total_out);
    r = inflate(&z, Z_NO_FLUSH);
  }
  out.resize(z.total_out);
  inflateEnd(&z);
  return r == Z_STREAM_END ? out : std::vector<char>{};
}

// Working with points instead of degrees needs no special case at the 180th meridian or the poles:
// longitudes 179.9 and -179.9 come out close together.
void Point(double latDeg, double lonDeg, float* p) {
  const double la = latDeg * kRadians, lo = lonDeg * kRadians;
  p[0] = static_cast<float>(std::cos(la) * std::cos(lo));
  p[1] = static_cast<float>(std::cos(la) * std::sin(lo));
  p[2] = static_cast<float>(std::sin(la));
}

// Reads the unpacked table (its layout is the one scripts/make-gazetteer.py writes); a table
// that does not add up is no table.
bool Read(Table& t) {
  const char* at = t.bytes.data();
  const char* end = at + t.bytes.size();
  auto u32 = [&](uint32_t& v) {
    if (end - at < 4) return false;
    std::memcpy(&v, at, 4);
    at += 4;
    return true;
  };
  // Collects n zero-terminated strings without copying them. The first skip bytes of each are
  // fixed data and are left out of the search for the terminator; a string without one before the
  // end fails the read.
  auto names = [&](std::vector<const char*>& into, uint32_t n, size_t skip) {
    for (uint32_t i = 0; i < n; ++i) {
      if (static_cast<size_t>(end - at) < skip + 1) return false;
      const void* nul = std::memchr(at + skip, 0, static_cast<size_t>(end - at) - skip);
      if (!nul) return false;
      into.push_back(at);
      at = static_cast<const char*>(nul) + 1;
    }
    return true;
  };
  uint32_t places = 0, regions = 0, countries = 0;
  if (end - at < 4 || std::memcmp(at, "LGZ1", 4) != 0) return false;
  at += 4;
  if (!u32(places) || !u32(regions) || !u32(countries)) return false;
  // Each entry is a two-letter code followed directly by the name, so the code has no terminator
  // of its own.
  if (!names(t.countryCodes, countries, 2)) return false;
  for (const char* c : t.countryCodes) t.countryNames.push_back(c + 2);
  if (static_cast<size_t>(end - at) < regions) return false;
  t.regionCountry.assign(at, at + regions);
  at += regions;
  if (!names(t.regionNames, regions, 0)) return false;
  // Checks all four columns at once: 4 bytes latitude, 4 longitude, 1 country and 2 region make 11
  // a place. They are stored column by column, and memcpy is used because nothing aligns them
  // within the file.
  if (static_cast<size_t>(end - at) < size_t{places} * 11) return false;
  t.lat.resize(places);
  t.lon.resize(places);
  std::memcpy(t.lat.data(), at, size_t{places} * 4);
  std::memcpy(t.lon.data(), at + size_t{places} * 4, size_t{places} * 4);
  at += size_t{places} * 8;
  t.country = reinterpret_cast<const uint8_t*>(at);
  at += places;
  t.region.resize(places);
  std::memcpy(t.region.data(), at, size_t{places} * 2);
  at += size_t{places} * 2;
  if (!names(t.placeNames, places, 0)) return false;
  // Checked once here so that NearestPlace can use the indexes without checking.
  for (uint32_t i = 0; i < places; ++i)
    if (t.country[i] >= countries || (t.region[i] != kNoRegion && t.region[i] >= regions)) return false;
  t.xyz.resize(size_t{places} * 3);
  for (uint32_t i = 0; i < places; ++i) Point(t.lat[i] * 1e-5, t.lon[i] * 1e-5, &t.xyz[size_t{i} * 3]);
  return true;
}

// call_once makes threads that arrive during the unpacking wait for it. If the data doesn't read,
// ok stays false and later calls don't try again.
const Table& TheTable() {
  static Table table;
  static std::once_flag once;
  std::call_once(once, [] {
    size_t size = 0;
    const unsigned char* packed = PackedGazetteer(size);
    table.bytes = Unpack(packed, size);
    table.ok = !table.bytes.empty() && Read(table);
  });
  return table;
}

// The places lie in a balanced 3-d tree: [lo, hi) splits at its middle on the axis of its depth.
void Search(const Table& t, size_t lo, size_t hi, int axis, const float* q, size_t& best, float& bestD2) {
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    const float* p = &t.xyz[mid * 3];
    const float dx = q[0] - p[0], dy = q[1] - p[1], dz = q[2] - p[2];
    const float d2 = dx * dx + dy * dy + dz * dz;
    if (d2 < bestD2) bestD2 = d2, best = mid;
    // The distance to the splitting plane. Nothing beyond the plane can be nearer than this, so
    // once its square reaches bestD2 the far side is dropped.
    const float diff = q[axis] - p[axis];
    const int next = axis == 2 ? 0 : axis + 1;
    // The near side first; the far one only where it can hold something nearer.
    if (diff < 0) {
      Search(t, lo, mid, next, q, best, bestD2);
      if (diff * diff >= bestD2) return;
      // The far side continues in the loop instead of a second recursion, so depth grows only with
      // the near sides.
      lo = mid + 1;
    } else {
      Search(t, mid + 1, hi, next, q, best, bestD2);
      if (diff * diff >= bestD2) return;
      hi = mid;
    }
    axis = next;
  }
}

// The haversine formula. Rounding can lift h slightly above 1, where asin would give NaN, hence
// the fmin.
double Kilometres(double lat1, double lon1, double lat2, double lon2) {
  const double a = std::sin((lat2 - lat1) * kRadians / 2), b = std::sin((lon2 - lon1) * kRadians / 2);
  const double h = a * a + std::cos(lat1 * kRadians) * std::cos(lat2 * kRadians) * b * b;
  return 2 * kEarthKm * std::asin(std::sqrt(std::fmin(1.0, h)));
}

}  // namespace

std::optional<PlaceName> NearestPlace(double latitude, double longitude) {
  // Longitude needs no range check, since sine and cosine repeat every 360 degrees.
  if (!std::isfinite(latitude) || !std::isfinite(longitude) || std::fabs(latitude) > 90) return std::nullopt;
  const Table& t = TheTable();
  if (!t.ok || t.lat.empty()) return std::nullopt;
  float q[3];
  Point(latitude, longitude, q);
  size_t best = 0;
  // The first place visited therefore replaces it, and best is a real index afterwards.
  float bestD2 = 5;  // beyond any chord of the unit sphere (at most 2, squared 4)
  Search(t, 0, t.lat.size(), 0, q, best, bestD2);
  PlaceName name;
  name.Kilometres = Kilometres(latitude, longitude, t.lat[best] * 1e-5, t.lon[best] * 1e-5);
  if (name.Kilometres > kNearCountryKm) return std::nullopt;
  const uint8_t country = t.country[best];
  name.CountryCode = {t.countryCodes[country][0], t.countryCodes[country][1]};
  name.Country = t.countryNames[country];
  // At 60 km Place stays empty and the region, if there is one, is given; at 150 km only the
  // country is left.
  if (name.Kilometres <= kNearPlaceKm) name.Place = t.placeNames[best];
  if (name.Kilometres <= kNearRegionKm && t.region[best] != kNoRegion) name.Region = t.regionNames[t.region[best]];
  return name;
}

std::string PlaceWords(const PlaceName& place, const std::string& country) {
  const std::string& near = !place.Place.empty() ? place.Place : place.Region;
  // Avoids saying the same name twice, as with Singapore in Singapore.
  if (near.empty() || near == country) return country;
  if (country.empty()) return near;
  return near + ", " + country;
}

}  // namespace lumora
