# cmake -DIN=<text file> -DOUT=<file.inc> -DDELIMITER=<word> -P embed_text.cmake
# Writes the text file as one C++ raw string literal, to be #included where an
# expression is expected. Fails when the text contains the closing delimiter.
file(READ "${IN}" content)
string(FIND "${content}" ")${DELIMITER}\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${IN} contains the raw-string delimiter ')${DELIMITER}\"'")
endif()
file(WRITE "${OUT}.tmp" "// Generated from ${IN}; edit that file, not this one.\nR\"${DELIMITER}(${content})${DELIMITER}\"\n")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
