--[[
Tavrin VELTO in Ardour 7, headless: a session with the instrument on a MIDI track whose MIDI
output is recorded into a second MIDI track, on the Dummy backend at 48 kHz in 1024-sample
blocks (run ten times faster than real time). Writes a JSON summary that check_recording.py
compares with the phrase.

ctest runs it through run_in_ardour.sh. By hand, from the source folder after `make build`:

  tmp=$(mktemp -d)
  HOME=$tmp XDG_CONFIG_HOME=$tmp/config XDG_CACHE_HOME=$tmp/cache \
  LD_PRELOAD=$PWD/build/tests/daw/libvelto_ardour_scan.so \
  VST3_PATH=$PWD/build/Velto_artefacts/Release/VST3 LV2_PATH=$tmp/none \
  ardour7-lua tests/daw/velto_session.lua vst3 120 $tmp/session $tmp/summary.json
  /usr/bin/python3 tests/daw/check_recording.py build/tests/daw/velto-phrase-notes $tmp/summary.json

(for the LV2 build: lv2, LV2_PATH=$PWD/build/Velto_artefacts/Release/LV2, VST3_PATH=$tmp/none).
Or keep what a ctest run made in a new folder:
  VELTO_ARDOUR_KEEP=/tmp/velto-ardour ctest --test-dir build -R ArdourVst3.PlaysExactlyThePhrase120 -V
The preload library makes ardour7-lua scan VST3_PATH and LV2_PATH, which it never does alone.

Arguments: format (vst3 | lv2), scenario, session folder (must not exist yet), summary file.
Scenarios:
  120, 140        record 8 s from bar 1 at that tempo
  tempo-relocate  120 BPM, 140 BPM from bar 3: roll from bar 1, relocate while rolling from
                  beat 5.3 back to an odd spot in bar 1, record from there through the tempo
                  change (Ardour ends a recording at a relocate, so the take is armed once the
                  transport has landed)
  reopen          read the parameters of a fresh instance, set them, save, reopen the session
                  and read them back
  keep            make a session to keep: the instrument with the parameters the reopen scenario
                  sets, its MIDI output connected to the "Capture" track, at 140 BPM; saved, nothing
                  recorded (how tests/fixtures keeps one: its README)
  reopen-fixture  open the session already in the session folder (a copy of one that "keep"
                  made), read the parameters, then record 8 s from bar 1 at the session's tempo
  live-follow, live-off
                  as reopen-fixture, with "Transpose" set to "Follow keys" or "Off" in Ardour
                  before rolling (the session's VELTO track plays a region of keys into it)
]]

local format, scenario, sessionDir, summaryPath = arg[1], arg[2], arg[3], arg[4]
local pluginIds = { vst3 = "Tavrin VELTO", lv2 = "https://tavrin.example/plugins/velto" }
local pluginTypes = { vst3 = ARDOUR.PluginType.VST3, lv2 = ARDOUR.PluginType.LV2 }
local sampleRate, blockSize = 48000, 1024
local summary = { format = format, scenario = scenario }

-- Values set in the reopen scenario, as fractions of each parameter's range: a host's view of
-- them must survive a save and a reopen. "follow" stays on so the other runs are unaffected.
local parameterFractions = { follow = 1.0, monitor = 0.0, level = 0.6, tone = 1.0 }
local parameterNames = { follow = "Follow DAW", monitor = "Preview sound", level = "Preview level",
                         tone = "Preview tone" }

local function toJson(v)
    local t = type(v)
    if t == "number" then return string.format("%.17g", v) end
    if t == "boolean" then return tostring(v) end
    if t == "string" then return '"' .. v:gsub('[\\"]', "\\%0"):gsub("\n", "\\n") .. '"' end
    if t == "nil" then return "null" end
    local parts = {}
    if #v > 0 or next(v) == nil then
        for _, item in ipairs(v) do parts[#parts + 1] = toJson(item) end
        return "[" .. table.concat(parts, ", ") .. "]"
    end
    for key, item in pairs(v) do parts[#parts + 1] = toJson(key) .. ": " .. toJson(item) end
    return "{" .. table.concat(parts, ", ") .. "}"
end

local function beatsAt(sample) return Temporal.timepos_t(sample):ticks() / Temporal.ticks_per_beat end
local function sampleAt(beat)
    local ticks = math.floor(beat * Temporal.ticks_per_beat + 0.5)
    return Temporal.TempoMap.read():sample_at_beats(Temporal.Beats(ticks // Temporal.ticks_per_beat,
                                                                   ticks % Temporal.ticks_per_beat))
end

-- What the script is doing, for the summary: a failure names the step it happened in.
local function stage(what) summary.stage = what end

-- Waits for a condition up to `seconds` of wall time; on a loaded machine Ardour's threads may
-- lag far behind this one, so the limits are generous.
local function waitUpTo(seconds, condition)
    local deadline = ARDOUR.LuaAPI.monotonic_time() + seconds * 1e6
    while not condition() do
        if ARDOUR.LuaAPI.monotonic_time() >= deadline then return false end
        sleep(0.002)
    end
    return true
end

local function waitFor(what, condition) assert(waitUpTo(60, condition), "gave up waiting for " .. what) end

local function rollUntil(beat)
    local target = sampleAt(beat)
    waitFor("beat " .. beat, function() return Session:transport_sample() >= target end)
end

local function stop()
    Session:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
    waitFor("the transport to stop", function() return Session:transport_stopped() end)
    return beatsAt(Session:transport_sample())
end

local function setTempo(points)
    local map = Temporal.TempoMap.fetch_writable()
    for _, p in ipairs(points) do
        map:set_tempo(Temporal.Tempo(p[2], p[2], 4), Temporal.timepos_t.from_ticks(p[1] * Temporal.ticks_per_beat))
    end
    Temporal.TempoMap.update(map)
    summary.tempo = points
end

-- Without strict I/O: with it, Ardour first cuts a new track's outputs down to its one MIDI port
-- and then registers the audio ports again for the instrument; while the engine thread still holds
-- the old port list (now and then on a loaded machine) that fails with "Port already exists".
local function newMidiTrack(name, instrument)
    local midi = ARDOUR.ChanCount(ARDOUR.DataType("midi"), 1)
    local stereo = ARDOUR.ChanCount(ARDOUR.DataType("audio"), 2)
    local tracks = Session:new_midi_track(midi, stereo, false, instrument, nil, nil, 1, name,
                                          ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, false)
    assert(tracks:size() == 1, "Ardour did not create the track " .. name)
    return tracks:front()
end

local function addInstrumentTrack()
    local info = ARDOUR.LuaAPI.new_plugin_info(pluginIds[format], pluginTypes[format])
    if info:isnil() then
        local found = {}
        for p in ARDOUR.LuaAPI.list_plugins():iter() do found[#found + 1] = p.name end
        error("Ardour's scan did not find " .. pluginIds[format] .. "; it found: " .. table.concat(found, ", "))
    end
    local track = newMidiTrack("VELTO", info)
    assert(not track:the_instrument():isnil(), "the instrument was not inserted")
    return track
end

-- The host's view of the parameters `names` lists (by ID): a VST3 parameter is listed by its
-- name, an LV2 parameter as a property named after its URI.
local function parameterControls(track, names)
    names = names or parameterNames
    local insert = track:the_instrument():to_automatable()
    local controls = {}
    for param in insert:all_automatable_params():iter() do
        local control = insert:automation_control(param, false)
        for id, name in pairs(names) do
            if control:name() == name or control:name():sub(-(#id + 1)) == ":" .. id then controls[id] = control end
        end
    end
    for id, name in pairs(names) do assert(controls[id], "Ardour lists no parameter " .. name) end
    return controls
end

-- "Transpose" as a fraction of its range in the live scenarios: "Follow keys" or "Off".
local transposeFractions = { ["live-follow"] = 1.0, ["live-off"] = 0.0 }

-- Each value (or each default the plug-in declares) as a fraction of its parameter's range,
-- the same for both formats.
local function readParameters(track, defaults)
    local values = {}
    for id, c in pairs(parameterControls(track)) do
        values[id] = ((defaults and c:normal() or c:get_value()) - c:lower()) / (c:upper() - c:lower())
    end
    return values
end

local function record(capture, from)
    capture:rec_enable_control():set_value(1, PBD.GroupControlDisposition.NoGroup)
    Session:maybe_enable_record(false)
    summary.armedAt = from
end

-- Ardour finishes a take on its butler thread some time after the transport has stopped: only
-- then is the region on the playlist, and only a save after that writes the take's file from
-- Ardour's own notes. (The file as Ardour 7.3 captures it, before that rewrite, holds every
-- event's time from the take start as its delta time.) An empty capture leaves no region, so a
-- silent instrument costs the full wait.
local function waitForTake(capture)
    summary.takeWaitSeconds = 20
    summary.takeFinished = waitUpTo(summary.takeWaitSeconds, function() return capture:playlist():n_regions() > 0 end)
end

local function listTakes(capture)
    summary.takes = {}
    for region in capture:playlist():region_list():iter() do
        summary.takes[#summary.takes + 1] = {
            file = region:source(0):to_filesource():path(),
            position = beatsAt(region:position():samples()),
            start = region:start():ticks() / Temporal.ticks_per_beat,
        }
    end
end

-- The instrument track and the "Capture" track that records its MIDI output.
local function addTracks()
    stage("adding the instrument track")
    local velto = addInstrumentTrack()
    stage("adding the capture track")
    local capture = newMidiTrack("Capture", ARDOUR.PluginInfo())
    stage("connecting the tracks")
    assert(velto:output():n_ports():n_midi() > 0, "the instrument track has no MIDI output")
    capture:input():disconnect_all(nil)
    assert(capture:input():connect(capture:input():midi(0), velto:output():midi(0):name(), nil) == 0,
           "cannot connect the instrument's MIDI output to the capture track")
    return velto, capture
end

-- 120, 140 and reopen-fixture: from bar 1 for 8 s at the tempo the session's map starts with.
local function recordFromBar1(capture)
    local bpm = summary.tempo[1][2]
    record(capture, 0)
    Session:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
    rollUntil(8 * bpm / 60)
end

local function recordAfterRelocate(capture)
    Session:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
    rollUntil(5.3)
    local from = Session:transport_sample()
    local to = sampleAt(2 + 1234 / Temporal.ticks_per_beat)
    Session:request_locate(to, false, ARDOUR.LocateTransportDisposition.MustRoll,
                           ARDOUR.TransportRequestSource.TRS_UI)
    -- Armed as soon as the transport has landed, the take starts at the landing (or, if the
    -- transport is rolling again by then, where the arming takes effect).
    waitFor("the relocate", function() return Session:transport_sample() < from end)
    summary.relocate = { from = beatsAt(from), to = beatsAt(to) }
    record(capture, beatsAt(Session:transport_sample()))
    rollUntil(16)
end

local function playAndRecord(capture, roll)
    -- Let Ardour settle the routing (and its latencies) before anything is recorded.
    assert(ARDOUR.LuaAPI.wait_for_process_callback(8, 2000), "the engine does not run")
    local started = ARDOUR.LuaAPI.monotonic_time()
    Session:reset_xrun_count()
    stage("rolling")
    roll(capture)
    summary.stoppedAt = stop()
    summary.seconds = (ARDOUR.LuaAPI.monotonic_time() - started) / 1e6
    summary.xruns = Session:get_xrun_count()
    stage("finishing the take")
    waitForTake(capture)
    Session:save_state("", false, false, false, false, false)
    listTakes(capture)
    summary.sessionFile = sessionDir .. "/velto.ardour"
end

-- A producer looks at the parameters after the session has run a moment, not in the cycle the
-- plug-in was created in.
local function settle() sleep(0.3) end

local function setParameters(track)
    settle()
    summary.parameters = { defaults = readParameters(track, true), fresh = readParameters(track) }
    for id, c in pairs(parameterControls(track)) do
        c:set_value(c:lower() + parameterFractions[id] * (c:upper() - c:lower()), PBD.GroupControlDisposition.NoGroup)
    end
    summary.parameters.set = parameterFractions
    summary.parameters.beforeSave = readParameters(track)
    settle() -- an LV2 plug-in hears the new values at its next cycle
end

local function reopen()
    stage("adding the instrument track")
    setParameters(addInstrumentTrack())
    stage("saving and reopening the session")
    Session:save_state("", false, false, false, false, false)
    close_session()
    assert(load_session(sessionDir, "velto"), "cannot reopen the session")
    settle()
    summary.parameters.afterReopen = readParameters(Session:route_by_name("VELTO"):to_track())
    -- Saved once more, the plug-in's own state after the reopen lands in the session folder.
    Session:save_state("", false, false, false, false, false)
    summary.sessionDir = sessionDir
end

local function keep()
    local velto = addTracks()
    stage("setting the parameters")
    setParameters(velto)
    setTempo({ { 0, 140 } })
    stage("saving the session")
    Session:save_state("", false, false, false, false, false)
    summary.sessionDir = sessionDir
end

local function reopenFixture()
    stage("finding the tracks")
    local velto, capture = Session:route_by_name("VELTO"), Session:route_by_name("Capture")
    assert(not velto:isnil() and not capture:isnil(), "the session has no VELTO and Capture tracks")
    velto, capture = velto:to_track(), capture:to_track()
    stage("reading the parameters")
    settle()
    summary.parameters = { defaults = readParameters(velto, true), afterReopen = readParameters(velto) }
    if transposeFractions[scenario] then
        stage("setting Transpose")
        local c = parameterControls(velto, { transpose = "Transpose" }).transpose
        c:set_value(c:lower() + transposeFractions[scenario] * (c:upper() - c:lower()),
                    PBD.GroupControlDisposition.NoGroup)
        settle()
        summary.transpose = (c:get_value() - c:lower()) / (c:upper() - c:lower())
    end
    summary.tempo = { { 0, Temporal.TempoMap.read():tempo_at(Temporal.timepos_t(0)):quarter_notes_per_minute() } }
    playAndRecord(capture, recordFromBar1)
    summary.sessionDir = sessionDir
end

local function main()
    assert(pluginIds[format], "format must be vst3 or lv2")
    stage("starting Ardour's engine and a new session")
    local backend = AudioEngine:set_backend("None (Dummy)", "", "")
    assert(not backend:isnil(), "no Dummy backend")
    assert(backend:set_driver("10x Speed") == 0, "the Dummy backend cannot run ten times faster")
    backend:set_buffer_size(blockSize)
    ARDOUR.config():set_stop_recording_on_xrun(false)
    local opensSession = scenario == "reopen-fixture" or transposeFractions[scenario] ~= nil
    if opensSession then
        stage("opening the session")
        assert(load_session(sessionDir, "velto"), "cannot open the session in " .. sessionDir)
    else
        assert(create_session(sessionDir, "velto", sampleRate), "cannot create the session")
    end
    summary.sampleRate = Session:nominal_sample_rate()
    summary.blockSize = Session:get_block_size()
    if scenario == "reopen" then
        reopen()
    elseif scenario == "keep" then
        keep()
    elseif opensSession then
        reopenFixture()
    elseif scenario == "tempo-relocate" then
        setTempo({ { 0, 120 }, { 8, 140 } })
        playAndRecord(select(2, addTracks()), recordAfterRelocate)
    else
        local bpm = tonumber(scenario)
        assert(bpm, "unknown scenario " .. tostring(scenario))
        setTempo({ { 0, bpm } })
        playAndRecord(select(2, addTracks()), recordFromBar1)
    end
end

local ok, failure = pcall(main)
-- A C++ exception thrown inside Ardour reaches the script as an error without a message.
if not ok then
    summary.error = type(failure) == "string" and failure or "Ardour raised an error it did not describe"
end
local out = assert(io.open(summaryPath, "w"))
out:write(toJson(summary), "\n")
out:close()
if Session then close_session() end
