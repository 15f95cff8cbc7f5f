# Runs the scripted journey (journey.txt) in the real game under xvfb-run, once in a 720x1280
# portrait window and once in a 1280x720 landscape one, each from an empty preference store; then
# checks what the game saved at quit and that every screenshot was written.
#   cmake -DGAME=... -DSCRIPT=... -DOUT=... -DXVFB_RUN=... -P journey.cmake
if(NOT XVFB_RUN)
  message(FATAL_ERROR "xvfb-run is missing: install it with scripts/install-deps.sh")
endif()

set(SHOTS 01-main 02-options 03-shop 04-shop-bull 05-shop-bought 06-shop-styles 07-fighters 08-arenas
          09-match 10-end-first-look 10-end 11-end-again 12-home)

function(expect_json doc section key expected)
  string(JSON value ERROR_VARIABLE missing GET "${doc}" ${section} ${key})
  if(missing)
    message(FATAL_ERROR "${size}: the saved store has no ${section}.${key}")
  endif()
  if(NOT value STREQUAL "${expected}")
    message(FATAL_ERROR "${size}: saved ${key} is '${value}', expected '${expected}'")
  endif()
endfunction()

foreach(size 720x1280 1280x720)
  set(dir ${OUT}/${size})
  file(REMOVE_RECURSE ${dir})
  file(MAKE_DIRECTORY ${dir})
  set(prefs ${dir}/prefs.json)
  execute_process(
    COMMAND ${XVFB_RUN} -a -s "-screen 0 1400x1400x24" ${GAME} --prefs ${prefs} --window ${size} --seed 7
            --input-script ${SCRIPT} --screenshot-dir ${dir}
    RESULT_VARIABLE rc OUTPUT_FILE ${dir}/game.log ERROR_FILE ${dir}/game.log TIMEOUT 420)
  if(NOT rc EQUAL 0)
    file(READ ${dir}/game.log log)
    string(LENGTH "${log}" length)
    if(length GREATER 6000)
      math(EXPR start "${length} - 6000")
      string(SUBSTRING "${log}" ${start} -1 log)
    endif()
    message(FATAL_ERROR "${size}: the journey failed (exit ${rc}); end of ${dir}/game.log:\n${log}")
  endif()

  foreach(shot ${SHOTS})
    if(NOT EXISTS ${dir}/${shot}.png)
      message(FATAL_ERROR "${size}: screenshot ${shot}.png was not written")
    endif()
  endforeach()

  file(READ ${prefs} doc)
  # BEAR (0) and BULL (1) owned, in that order, each with the normal style; BULL chosen to play.
  expect_json("${doc}" ints ObtainedCharactersCount 2)
  expect_json("${doc}" strings ObtainedCharactersIDs "AQAAAAABAAAA")
  expect_json("${doc}" strings ObtainedCharacterSkins1 "AQAAAAA=")
  expect_json("${doc}" ints ChosenCharacterID 1)
  expect_json("${doc}" ints ChosenSkinID 0)
  expect_json("${doc}" ints Vibrations 0)
  expect_json("${doc}" ints Music 1)
  expect_json("${doc}" ints Sound 1)
  expect_json("${doc}" strings PlayersNick "BRAWLER")
  expect_json("${doc}" strings Playgrounds "AQAAAAA=")
  # 100 to start, 25 from the gift, 10 for BULL, 10 more for each match won.
  string(JSON coins GET "${doc}" ints Coins)
  if(NOT (coins EQUAL 115 OR coins EQUAL 125 OR coins EQUAL 135))
    message(FATAL_ERROR "${size}: saved Coins is ${coins}, expected 115 plus 10 per match won")
  endif()
  string(JSON xp GET "${doc}" ints XP)
  if(xp LESS 10)
    message(FATAL_ERROR "${size}: saved XP is ${xp}, below the first-run 10")
  endif()
  message(STATUS "${size}: journey passed, ${coins} coins and ${xp} XP saved")
endforeach()
