// Records the demo kept in the repository: the scripted player's whole game, every level won,
// into the demo file named first, and its summary line into the file named second.
#include <cstdio>

#include "demo_game.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s DEMO SUMMARY\n", argv[0]);
    return 2;
  }
  const DemoRun run = record_demo_game(argv[1], 5);
  if (!run.ok) {
    std::fprintf(stderr, "%s: the game was not recorded whole: %s\n", argv[0],
                 run.messages.c_str());
    return 1;
  }
  FILE* sum = std::fopen(argv[2], "w");
  if (sum == nullptr || std::fprintf(sum, "%s\n", run.line.c_str()) < 0 || std::fclose(sum) != 0) {
    std::perror(argv[2]);
    return 1;
  }
  std::printf("recorded %s\n", run.line.c_str());
  return 0;
}
