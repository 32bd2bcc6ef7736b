# horavox_wine_alsa_sink(test folder): under Wine, gives `test` a sound card
# that is ALSA's file sink. Wine's ALSA driver reads the .asoundrc of the
# HOME Wine starts with, so the test gets a HOME of its own
# (<folder>/home, handed over by the Wine runner through HORAVOX_WINE_HOME)
# and no other test sees the sink. Everything played lands in
# <folder>/capture/capture-<rate>-<channels>-<format>.raw, which the test
# finds through Wine's Z: drive (WAVEGATE_CAPTURE_DIR).
function(horavox_wine_alsa_sink test folder)
  file(MAKE_DIRECTORY ${folder}/home ${folder}/capture)
  file(WRITE ${folder}/home/.asoundrc
    "pcm.!default {\n"
    "  type file\n"
    "  slave.pcm \"null\"\n"
    "  file \"${folder}/capture/capture-%r-%c-%f.raw\"\n"
    "  format \"raw\"\n"
    "  truncate false\n"
    "}\n")
  set_tests_properties(${test} PROPERTIES
    ENVIRONMENT "HORAVOX_WINE_HOME=${folder}/home;WAVEGATE_CAPTURE_DIR=Z:${folder}/capture")
endfunction()
