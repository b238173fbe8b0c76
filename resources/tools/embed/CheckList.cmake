# Runs the generator's listing over the fixture folder and compares it with the expected table order.
execute_process(COMMAND ${EMBED_TOOL} --list ${DATA_DIR} OUTPUT_VARIABLE listed RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "quill_embed --list failed: ${rc}")
endif()
file(READ ${EXPECTED} expected)
if(NOT listed STREQUAL expected)
    message(FATAL_ERROR "table order differs.\nlisted:\n${listed}\nexpected:\n${expected}")
endif()
