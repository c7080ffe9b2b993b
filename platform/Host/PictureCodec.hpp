// Pictures as files and bytes: RGB pixels to a TIFF file (libtiff), TIFF bytes to pixels, and
// pixels to and from PNG bytes (libpng).
#ifndef HOST_PICTURECODEC_HPP
#define HOST_PICTURECODEC_HPP

#include <cstdint>
#include <string>
#include <vector>

#include "StandIn/Model.hpp"

namespace Host {

bool WriteTiffFile (const std::string& path, const StandIn::Model::Picture& picture);
bool DecodeTiff (const char* bytes, std::size_t size, StandIn::Model::Picture* picture);
bool EncodePng (const StandIn::Model::Picture& picture, std::vector<std::uint8_t>* png);
bool DecodePng (const std::uint8_t* bytes, std::size_t size, StandIn::Model::Picture* picture);

}  // namespace Host

#endif
