// szamjegy-dcd: the command-line companion of the program, which checks, shows and
// makes sample databases. No window: images are read with Qt Gui's QImage alone.
#include <unistd.h>

#include <iostream>

#include "tools/common/checked_output.h"
#include "tools/dcd/commands.h"

int main(int argc, char** argv)
{
    // A closed standard output would hand its number to the next file opened, and
    // what is meant for the terminal would land in a database: it fails at once.
    common::CheckedOutput buffer(STDOUT_FILENO, "standard output");
    std::ostream out(&buffer);
    const int code = buffer.Failed() ? 2 : dcdtool::Run(argc, argv, out, std::cerr);
    out.flush();
    if (buffer.Failed()) {
        std::cerr << "szamjegy-dcd: " << buffer.Reason() << "\n";
        return 2;
    }
    return code;
}
