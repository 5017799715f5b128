#include <cstdio>

#include "core/zor_string.h"
#include "platform/resources/resource_pack.h"

namespace zor {
void InstallPlayerResources();
}

int main(int argc, char** argv) {
  zor::InstallPlayerResources();
  // The embedded project is resource "DDS" 107; without it there is nothing to play.
  const zor::ResourcePack* own = zor::OwnResources();
  if (!own || !own->Find("DDS", 107)) {
    std::fprintf(stderr, "Tolvessa: Cannot open file: Wrong file format.\n");
    return 1;
  }
  return 0;
}
