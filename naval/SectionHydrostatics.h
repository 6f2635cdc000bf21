// What the sections of a polyline list leave unsure about the figures measured from them.
#pragma once

#include <string>

namespace sarnova {

class TPolylineList;

// Which figures of the volume of the list's whole sections may be off and why (a body taken to go on
// between two stations where it may as well be two); empty where none may.
std::string SectionsVolumeNote(TPolylineList& Sections);

}  // namespace sarnova
