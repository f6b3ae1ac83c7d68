# Writes a C++ source that registers the MD5 of each bundled program, as
# found under :/exe/, with BundleDigests.
#   cmake "-DFILES=<program;...>" -DOUTPUT=<source> -P digests.cmake

set(entries "")
foreach(file IN LISTS FILES)
    get_filename_component(name "${file}" NAME)
    file(MD5 "${file}" digest)
    string(APPEND entries "    {\":/exe/${name}\", \"${digest}\"},\n")
endforeach()
list(LENGTH FILES count)

file(WRITE "${OUTPUT}" "// Generated at build time from the bundled programs.
#include \"BundleDigests.h\"

namespace {

const BundleDigests::Entry entries[] = {
${entries}};

const bool registered = BundleDigests::Register(entries, ${count});

} // namespace
")
