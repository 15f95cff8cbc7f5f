// The values of the runners' result lines ("match 3 arena=1 winner=Buzz Cut ..."): a field runs
// from its "key=" to the next " key=", so a name printed there must not hold a '=' of its own, a
// quote or a line break, or it could pass for fields or lines it is not. Such names, and the empty
// one, are printed in double quotes with \" \\ \n \r \t and \xHH escapes; every other name (also
// one with blanks, dots or letters beyond ASCII, as the bots' nicknames have) stands as it is.
#pragma once

#include <string>
#include <string_view>

namespace game {

std::string FieldValue(std::string_view value);

} // namespace game
