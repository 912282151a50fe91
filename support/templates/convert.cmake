# Converts flat ODF template sources into Word files with a headless office.
# -D OFFICE=<soffice> -D PROFILE=<folder> -D OUTDIR=<folder> -D FORMAT=<doc:filter> -D EXT=<doc|dot> -D SOURCES=<a;b>
# The office runs with its own throw-away profile and temporary folder under the build tree, so it
# neither touches the user's profile nor joins an office the user has open.
file(MAKE_DIRECTORY "${PROFILE}/user" "${PROFILE}/tmp" "${OUTDIR}")
if(NOT EXISTS "${PROFILE}/user/registrymodifications.xcu")
  file(WRITE "${PROFILE}/user/registrymodifications.xcu"
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n"
    "<item oor:path=\"/org.openoffice.Setup/Product\"><prop oor:name=\"ooSetupLastVersion\" oor:op=\"fuse\"><value>7.4</value></prop></item>\n"
    "</oor:items>\n")
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env "TMPDIR=${PROFILE}/tmp"
          "${OFFICE}" --headless --invisible --norestore --nologo --nodefault --nolockcheck
          "-env:UserInstallation=file://${PROFILE}" --convert-to "${FORMAT}" --outdir "${OUTDIR}" ${SOURCES}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
foreach(src IN LISTS SOURCES)
  get_filename_component(name "${src}" NAME_WLE)
  if(NOT EXISTS "${OUTDIR}/${name}.${EXT}")
    message(FATAL_ERROR "Converting ${src} failed (${rc}): ${out} ${err}")
  endif()
  # The office keeps the source's time: touch so the build sees the file as new.
  file(TOUCH_NOCREATE "${OUTDIR}/${name}.${EXT}")
endforeach()
