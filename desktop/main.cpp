// tavitvelora: the desktop program with the C++ desktop host.
#include "desktop/program.hpp"

int main(int argc, char** argv) {
    return runProgram(argc, argv, {});
}
