# The shipped word books: every TSV in resources/books becomes eNN.lib in the
# staged program folder, in catalogue order, and e00.lib lists them. Books are
# built at build time from their sources and never committed.
set(QB_BOOKS_VERSION 2.6)          # shown as 版本2.6; raise it when a book changes
set(QB_BOOKS_SCRAMBLE_VARIANT 7)
# name|中文书名[|lexicon-phonetics-first]: the flag for a list whose "uk"
# column is not British, so that its words take the other lists' transcriptions.
set(QB_BOOKS
    "primary|小学英语词汇"
    "junior|初中英语词汇"
    "senior|高中英语词汇"
    "cet4|大学英语四级词汇"
    "cet6|大学英语六级词汇"
    "kaoyan|考研英语词汇"
    "tem4|英语专业四级词汇"
    "tem8|英语专业八级词汇"
    "toefl|托福词汇|lexicon-phonetics-first"
    "ielts|雅思词汇"
    "gre|GRE词汇"
    "sat|SAT词汇"
    "gmat|GMAT词汇"
    "bec|商务英语词汇")

set(qb_book_dir ${CMAKE_CURRENT_SOURCE_DIR}/books)
# Every list lends the others transcriptions for words and phrases that have
# none, and meanings where a word's own does not fit its field.
set(qb_lexicon)
foreach(book ${QB_BOOKS})
    string(REGEX REPLACE "\\|.*" "" source "${book}")
    list(APPEND qb_lexicon ${qb_book_dir}/${source}.tsv)
endforeach()
string(REPLACE ";" "," qb_lexicon_arg "${qb_lexicon}")
# Hand-reviewed meanings and transcriptions that win over the conversion rules.
# The table is checked first: a bad line, or one naming a word its book does
# not hold, fails the build.
set(qb_overrides ${qb_book_dir}/overrides.tsv)
add_custom_command(
    OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/overrides.checked
    COMMAND qblib overrides-check ${qb_overrides} --lists ${qb_lexicon_arg}
    COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_CURRENT_BINARY_DIR}/overrides.checked
    DEPENDS qblib ${qb_overrides} ${qb_lexicon}
    COMMENT "Word book override table"
    VERBATIM)
set(qb_book_files)
set(qb_book_number 0)
foreach(book ${QB_BOOKS})
    string(REPLACE "|" ";" parts "${book}")
    list(GET parts 0 source)
    list(GET parts 1 title)
    set(flags)
    list(LENGTH parts n)
    if(n GREATER 2)
        list(GET parts 2 flag)
        set(flags --${flag})
    endif()
    math(EXPR qb_book_number "${qb_book_number} + 1")
    # The dictionary keeps 8 characters of a file name: e01.lib … e98.lib.
    if(qb_book_number LESS 10)
        set(file e0${qb_book_number}.lib)
    else()
        set(file e${qb_book_number}.lib)
    endif()
    add_custom_command(
        OUTPUT ${QB_STAGE_DIR}/${file}
        COMMAND qblib build ${qb_book_dir}/${source}.tsv -o ${QB_STAGE_DIR}/${file}
                --title "${title}" --variant ${QB_BOOKS_SCRAMBLE_VARIANT} --version ${QB_BOOKS_VERSION}
                --lexicon ${qb_lexicon_arg} --overrides ${qb_overrides} --machine-phonetics ${flags}
        DEPENDS qblib ${qb_book_dir}/${source}.tsv ${qb_lexicon} ${CMAKE_CURRENT_BINARY_DIR}/overrides.checked
        COMMENT "Word book ${file}: ${title}"
        VERBATIM)
    list(APPEND qb_book_files ${QB_STAGE_DIR}/${file})
endforeach()

add_custom_command(
    OUTPUT ${QB_STAGE_DIR}/e00.lib
    COMMAND qblib catalog -o ${QB_STAGE_DIR}/e00.lib
            --variant ${QB_BOOKS_SCRAMBLE_VARIANT} --version ${QB_BOOKS_VERSION} ${qb_book_files}
    DEPENDS qblib ${qb_book_files}
    COMMENT "Word book catalogue e00.lib"
    VERBATIM)

# The custom library is the user's own: made only when the staged folder has
# none yet (or an empty one), never overwritten.
add_custom_target(quillbay_books ALL
    COMMAND qblib custom ${QB_STAGE_DIR}
    DEPENDS ${QB_STAGE_DIR}/e00.lib
    COMMENT "Custom difficult-word library e99.lib"
    VERBATIM)
