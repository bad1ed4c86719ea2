# The sound effects, synthesised into the program folder by tools/gensounds.
set(QB_SOUND_FILES s00.lib s01.lib s02.lib sc1.lib swa.lib swb.lib swc.lib swd.lib sclose.lib snone.lib)
list(TRANSFORM QB_SOUND_FILES PREPEND ${QB_STAGE_DIR}/ OUTPUT_VARIABLE QB_SOUND_OUTPUTS)
add_custom_command(
    OUTPUT ${QB_SOUND_OUTPUTS}
    COMMAND gensounds ${QB_STAGE_DIR}
    DEPENDS gensounds
    COMMENT "Synthesising the sound effects"
    VERBATIM)
add_custom_target(quillbay_sounds ALL DEPENDS ${QB_SOUND_OUTPUTS})
