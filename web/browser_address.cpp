#include "web/browser_address.h"

#include <cstddef>

namespace ashveil {

namespace {

// Whether `address` begins with `scheme` and a colon, the scheme's letters
// in either case, as the URL Standard compares them.
bool HasScheme(std::string_view address, std::string_view scheme) {
  if (address.size() <= scheme.size() || address[scheme.size()] != ':')
    return false;
  for (std::size_t at = 0; at < scheme.size(); ++at) {
    char c = address[at];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != scheme[at]) return false;
  }
  return true;
}

}  // namespace

std::string BrowserAddress(std::string_view address) {
  std::string read(address);
  if (!HasScheme(address, "http") && !HasScheme(address, "https")) return read;
  // The query and the fragment keep their backslashes: the standard's
  // parser reads a "\" as a "/" only in the authority and the path.
  for (char& c : read) {
    if (c == '?' || c == '#') break;
    if (c == '\\') c = '/';
  }
  return read;
}

}  // namespace ashveil
