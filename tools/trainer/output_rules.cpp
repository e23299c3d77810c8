/*
 * Checks the trainer's output paths against its inputs, each other and the pictures folder, and
 * returns the first conflict as a message, or an empty string. Outputs given by option are checked
 * first; the pictures follow only when a folder is named. It only looks at the file system and
 * writes nothing.
 */
#include "tools/trainer/output_rules.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "tools/common/output_place.h"
#include "tools/common/visible_text.h"
#include "tools/trainer/pictures.h"

namespace trainer {

namespace {

using common::SameFile;
using common::Visible;

// A file the run reads or writes, as a message names it: "--dump out.txt".
struct Named {
    std::string What;  // the option, "the sample file", ...
    std::string Path;
    std::string Text() const { return What + " " + Visible(Path); }
};

// stat follows links, so a link to a device counts as one; a path that does not exist does not.
bool IsDevice(const std::string& path)
{
    struct stat status{};
    return stat(path.c_str(), &status) == 0 && S_ISCHR(status.st_mode);
}

// Whether path, with its links followed, is one of the pictures in folder.
bool IsPictureIn(const std::string& path, const std::string& folder)
{
    const std::filesystem::path file(common::PlaceOf(path).Path);
    // A bare name such as "out.txt" has no parent path and lies in the current folder.
    const std::filesystem::path parent = file.has_parent_path() ? file.parent_path() : ".";
    return IsPictureName(file.filename().string()) && SameFile(parent.string(), folder);
}

}  // namespace

std::string RefusedOutputs(const Options& options)
{
    // The sample file must stay first: the --save exception below recognises the network to load
    // by its not being the front entry.
    std::vector<Named> inputs{{"the sample file", options.File}};
    if (!options.Load.empty()) {
        inputs.push_back({"the network to load,", options.Load});
    }
    std::vector<Named> outputs;
    for (const auto& [option, path] : {std::pair{"--dump", &options.Dump}, std::pair{"--save", &options.Save},
                                       std::pair{"--log", &options.Log}}) {
        if (!path->empty()) {
            outputs.push_back({option, *path});
        }
    }
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const Named& output = outputs[i];
        for (const Named& input : inputs) {
            // Saving over the network that was loaded is let through here, but still needs --force
            // further down.
            const bool continued = output.What == "--save" && &input != &inputs.front();
            if (!continued && SameFile(output.Path, input.Path)) {
                return output.Text() + " is " + input.Text() + "; give it another name";
            }
        }
        // Looking only at earlier outputs tests each pair once and never an output against itself.
        for (std::size_t j = 0; j < i; ++j) {
            if (!IsDevice(output.Path) && SameFile(output.Path, outputs[j].Path)) {
                return outputs[j].Text() + " and " + output.Text() + " name one file; give each its own";
            }
        }
        if (!options.Images.empty() && IsPictureIn(output.Path, options.Images)) {
            return output.Text() + " is among the pictures that --images writes into " + Visible(options.Images) +
                   "; give it another name";
        }
        struct stat existing{};
        // Only an existing regular file needs --force; a new name or a device such as /dev/null
        // passes.
        if (output.What == "--save" && !options.Force && stat(output.Path.c_str(), &existing) == 0 &&
            S_ISREG(existing.st_mode)) {
            return "--save " + Visible(output.Path) + " exists; --force replaces it";
        }
    }
    if (options.Images.empty()) {
        return "";
    }
    // The pictures that are links: none may lead to an input, an output or another picture.
    std::vector<std::string> pictures = PicturesIn(options.Images);
    // Adds the names from EndPictures that the folder's list does not have yet.
    for (const std::string& name : EndPictures(options.Images)) {
        if (std::find(pictures.begin(), pictures.end(), name) == pictures.end()) {
            pictures.push_back(name);
        }
    }
    // From here on outputs count like inputs, as files no picture may replace. This has to wait
    // until the loop over the outputs is done, or each would clash with itself.
    inputs.insert(inputs.end(), outputs.begin(), outputs.end());
    for (const std::string& picture : pictures) {
        struct stat status{};
        // lstat looks at the link itself where stat would follow it. Pictures that are ordinary
        // files or do not exist yet are skipped.
        if (lstat(picture.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            continue;
        }
        for (const Named& file : inputs) {
            if (SameFile(picture, file.Path)) {
                return "the picture " + Visible(picture) + " is a link to " + file.Text() +
                       ", which it would replace; remove the link or give --images another folder";
            }
        }
        // Only picture has to be a link here; other may be the plain file it leads to or a second
        // link to the same place.
        for (const std::string& other : pictures) {
            if (other != picture && SameFile(picture, other)) {
                return "the pictures " + Visible(picture) + " and " + Visible(other) +
                       " name one file (a link); remove the link or give --images another folder";
            }
        }
    }
    return "";
}

}  // namespace trainer
