// The user's short-date pattern as the pages want it, written with the letters d, m and y.
#ifndef VELMORA_SERVICES_WEBINCOMMINGLOCALDATE_HPP
#define VELMORA_SERVICES_WEBINCOMMINGLOCALDATE_HPP

#include <string>

namespace velmora {
namespace services {

// dateForm is the user's short form of 23 October 4567 (UTF-8). Letters become m, runs of three
// or more m (a month name) become mm, the digits 0 and 1 m (month 10), 2 and 3 d (day 23), 4 to 7
// y (year 4567); everything else stays: "23/10/4567" gives "dd/mm/yyyy", "23. Okt. 4567" gives
// "dd. mm. yyyy".
std::string LocalDatePattern (const std::string& dateForm);

}  // namespace services
}  // namespace velmora

#endif
