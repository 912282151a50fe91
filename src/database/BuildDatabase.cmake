# Makes the delivered database file from its schema: cmake -DSQLITE3=... -DSCHEMA=... -DOUT=... -P
# Built beside the target and renamed, so a failed build never leaves half a database.
set(tmp "${OUT}.tmp")
file(REMOVE "${tmp}")
execute_process(COMMAND "${SQLITE3}" "${tmp}" INPUT_FILE "${SCHEMA}" RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
  file(REMOVE "${tmp}")
  message(FATAL_ERROR "Building ${OUT} failed: ${err}")
endif()
file(RENAME "${tmp}" "${OUT}")
