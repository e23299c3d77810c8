// szamjegy-dcd: the command-line companion of the program, which checks, shows and
// makes sample databases. No window: images are read with Qt Gui's QImage alone.
#include <iostream>

#include "tools/commands.h"

int main(int argc, char** argv)
{
    return dcdtool::Run(argc, argv, std::cout, std::cerr);
}
