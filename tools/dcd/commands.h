// The subcommands of szamjegy-dcd, each taking its arguments (without the program's
// and the subcommand's name) and writing what it has to say to out (results) and err
// (failures). Each returns the program's exit code.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace dcdtool {

// check: 0 when every file is well formed, 1 when some only depart from the shape
// (the program still reads them), 2 when a file cannot be read or the call is wrong.
int RunCheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// show: 0, or 2 when the file cannot be read or a sample number is wrong.
int RunShow(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// make: 0 when the database was written, 2 when nothing was written.
int RunMake(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The whole command line: argv[1] names the subcommand.
int Run(int argc, char** argv, std::ostream& out, std::ostream& err);

extern const char* const kUsage;

}  // namespace dcdtool
