# Two windowed copies of the game on one display, started together with no relay flag: the first
# to go online hosts the relay in its own process on 127.0.0.1:17777 and the other finds it there.
# ANN keeps BEAR, BOB buys and chooses BULL; each names its fighter and presses ONLINE, waits until
# the other's fighter stands in its arena under the other's nickname, and takes two screenshots
# (on arrival and 1.5 s later) that show the other's fighter with its look and nickname label.
#   cmake -DGAME=... -DOUT=... -DXVFB_RUN=... -P online_meeting.cmake
if(NOT XVFB_RUN)
  message(FATAL_ERROR "xvfb-run is missing: install it with scripts/install-deps.sh")
endif()
unset(ENV{SPLASHBRAWL_RELAY}) # the embedded default, as a player starts the game

file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
# Nicknames of this run only, so that copies of another run on the same machine are never taken
# for the partner.
string(RANDOM LENGTH 3 ALPHABET 0123456789 run)
set(ANN_NICK "ANN${run}")
set(BOB_NICK "BOB${run}")

# The same screens and waits for both, so that they press ONLINE at about the same moment.
function(write_script file me partner buy shot)
  if(buy)
    set(get "click GetButton")
    set(choose "click NextButton\nwait 1.5\nexpect-text NameLabel BULL")
  else()
    set(get "wait 0.1")
    set(choose "wait 1.5")
  endif()
  file(WRITE ${file} "wait-scene Main 40
wait 0.5
type NickInput ${me}
click ShopButton
wait-scene Shop
wait 1
click NextButton
wait 1.5
${get}
wait 0.6
click BackButton
wait-scene Main
click CharacterButton
wait-scene Character
wait 1
${choose}
click BackButton
wait-scene Main
click MultiplayerButton
wait-object ${partner} 90
wait 0.5
screenshot ${shot}-arrival
wait 1.5
screenshot ${shot}-later
quit
")
endfunction()
write_script(${OUT}/ann.txt ${ANN_NICK} ${BOB_NICK} OFF ann)
write_script(${OUT}/bob.txt ${BOB_NICK} ${ANN_NICK} ON bob)

file(WRITE ${OUT}/run.sh "game=\"$1\"; out=\"$2\"
\"$game\" --prefs \"$out/ann.json\" --window 800x600 --seed 1 --input-script \"$out/ann.txt\" \\
  --screenshot-dir \"$out\" > \"$out/ann.log\" 2>&1 &
ann=$!
\"$game\" --prefs \"$out/bob.json\" --window 800x600 --seed 2 --input-script \"$out/bob.txt\" \\
  --screenshot-dir \"$out\" > \"$out/bob.log\" 2>&1
bob=$?
wait $ann
ann=$?
echo \"ann exit $ann, bob exit $bob\"
[ $ann -eq 0 ] && [ $bob -eq 0 ]
")
execute_process(
  COMMAND ${XVFB_RUN} -a -s "-screen 0 1700x700x24" sh ${OUT}/run.sh ${GAME} ${OUT}
  RESULT_VARIABLE rc OUTPUT_VARIABLE result ERROR_VARIABLE result TIMEOUT 240)

if(NOT rc EQUAL 0)
  set(tail "")
  foreach(copy ann bob)
    if(EXISTS ${OUT}/${copy}.log)
      file(STRINGS ${OUT}/${copy}.log lines)
      list(LENGTH lines n)
      if(n GREATER 25)
        math(EXPR first "${n} - 25")
        list(SUBLIST lines ${first} 25 lines)
      endif()
      list(JOIN lines "\n" text)
      string(APPEND tail "\n-- end of ${copy}.log:\n${text}")
    endif()
  endforeach()
  message(FATAL_ERROR "The two copies did not meet (${rc}): ${result}${tail}")
endif()
foreach(shot ann-arrival ann-later bob-arrival bob-later)
  if(NOT EXISTS ${OUT}/${shot}.png)
    message(FATAL_ERROR "screenshot ${shot}.png was not written")
  endif()
endforeach()
# The copy that found the port taken logs (as information, not as an error) that it uses the relay
# already there: exactly one of them when the first hosted the relay. Both, when another program held the port already (another
# run on a shared machine); the copies then met through that relay.
set(refused 0)
foreach(copy ann bob)
  file(STRINGS ${OUT}/${copy}.log lines REGEX "\\[info\\] relay: 127.0.0.1:17777 is taken")
  file(STRINGS ${OUT}/${copy}.log errors REGEX "\\[error\\] relay: cannot listen")
  if(errors)
    message(FATAL_ERROR "${copy} logged an error for the normal case of joining the other copy's relay")
  endif()
  if(lines)
    math(EXPR refused "${refused} + 1")
  endif()
endforeach()
if(refused EQUAL 0)
  message(FATAL_ERROR "both copies hosted a relay of their own, yet they met")
elseif(refused EQUAL 2)
  message(WARNING "127.0.0.1:17777 was held before the test: the copies met through that relay, not one of theirs")
endif()
message(STATUS "${ANN_NICK} and ${BOB_NICK} met; screenshots in ${OUT}")
