# Writes the SHA-256 of the audio module (MODULE) into a source file of the
# program (OUTPUT), which then loads no other module.
file(SHA256 "${MODULE}" digest)
file(WRITE "${OUTPUT}"
    "// Made by the build: the SHA-256 of the audio module it staged.\n"
    "#include \"platform/audioout.h\"\n"
    "\n"
    "const char AudioModuleSha256[] = \"${digest}\";\n")
