#include "player/app/player_main.h"

namespace zor {
void InstallPlayerResources();
}

int main(int argc, char** argv) {
  zor::InstallPlayerResources();
  return zor::PlayerMain(argc, argv);
}
