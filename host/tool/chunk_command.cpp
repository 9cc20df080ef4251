/*
 * Moves a plug-in's state between the plug-in and a file, for VST 2, VST 3, CLAP and, where built
 * in, LV2. runChunk first checks the options, then reads the file to load, and only then opens the
 * plug-in, so a bad command line or an unreadable file never touches it. The other formats each
 * have a function of their own; VST 2 is handled in runChunk itself. A load comes before a save,
 * and a failed load prevents the save. The verdict on a load comes from judgeLoad, which compares
 * the state read before and after it with what was loaded.
 */
#include "host/tool/chunk_command.h"

#if defined(VEXMORA_HOST_LV2)
#include <lv2/atom/atom.h>

#include "host/lib/lv2_plugin.h"
#endif

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "host/lib/clap_plugin.h"
#include "host/lib/plugin_instance.h"
#include "host/lib/plugin_kind.h"
#include "host/lib/vst3_plugin.h"
#include "host/lib/vst3_preset_file.h"
#include "host/tool/command_line.h"
#include "host/tool/file_argument.h"
#include "host/tool/file_bytes.h"
#include "host/tool/preset_file.h"
#include "host/tool/tool_errors.h"

namespace vsthost::tool {

namespace {

// A preset file's header around the largest chunk.
constexpr std::size_t kPresetHeaderRoom = 4096;

// Whatever a module answers to a load, only its state afterwards shows what
// it did: what was loaded, something else that changed, or nothing at all.
// The state is its chunk, or its parameter values for a preset of values.
enum class LoadVerdict { taken, partlyTaken, refused };

// The test against loaded comes first, so loading the state the plug-in already has counts as
// taken and not as refused. With before {1, 2} and loaded {3, 4}, an after of {3, 4} is taken, {3,
// 2} is partly taken and {1, 2} is refused.
template <typename State>
LoadVerdict judgeLoad(const State& before, const State& loaded, const State& after)
{
    if (after == loaded) return LoadVerdict::taken;
    if (after != before) return LoadVerdict::partlyTaken;
    return LoadVerdict::refused;
}

// The switch has no default, which lets a compiler warn about a verdict added later; refused
// leaves it for the return at the end.
const char* verdictName(LoadVerdict verdict)
{
    switch (verdict) {
    case LoadVerdict::taken: return "taken";
    case LoadVerdict::partlyTaken: return "partly taken";
    case LoadVerdict::refused: break;
    }
    return "refused";
}

// Every value of the programs the preset holds, program after program.
std::vector<float> valuesOf(PluginInstance& instance, const std::vector<VstInt32>& programs)
{
    // Values are read from the current program, so each program is selected first. The last one
    // stays selected, and the caller has to choose the right one again.
    std::vector<float> values;
    for (VstInt32 program : programs) {
        instance.setProgram(program);
        for (VstInt32 index = 0; index < instance.effect()->numParams; ++index)
            values.push_back(instance.parameter(index));
    }
    return values;
}

// Sets the programs' names and values; the preset's values in the same order
// as valuesOf reads them.
std::vector<float> loadValues(PluginInstance& instance, const std::vector<VstInt32>& programs,
                              const PresetContents& preset)
{
    // Collects the values asked for, not those the module kept; a later valuesOf shows the latter.
    // The preset must hold at least as many programs as the list, since both are walked with one
    // index.
    std::vector<float> loaded;
    for (std::size_t i = 0; i < programs.size(); ++i) {
        // Name and values go to the current program, so the selection has to come before both.
        instance.setProgram(programs[i]);
        instance.setProgramName(preset.programs[i].name);
        for (std::size_t index = 0; index < preset.programs[i].values.size(); ++index) {
            instance.setParameter(static_cast<VstInt32>(index), preset.programs[i].values[index]);
            loaded.push_back(preset.programs[i].values[index]);
        }
    }
    return loaded;
}

// Stops a load that cannot fit before the first value is set, so a mismatch leaves the module
// unchanged. An opaque preset is checked for its owner alone, because the contents of its chunk
// are the module's own affair.
void checkPresetFits(PluginInstance& instance, const PresetContents& preset, const std::string& path)
{
    const AEffect& effect = *instance.effect();
    if (preset.owner.uniqueId != effect.uniqueID)
        throw ToolError(path + " is a preset of the plug-in " + uniqueIdText(preset.owner.uniqueId) +
                        ", not of this module's " + uniqueIdText(effect.uniqueID));
    // A module that reports 0 programs still has one set of values, so it may take a preset with
    // one program. A bank of 2 is too many for it.
    if (!preset.opaque && preset.programs.size() > static_cast<std::size_t>(std::max(effect.numPrograms, 1)))
        throw ToolError(path + " holds " + std::to_string(preset.programs.size()) + " programs; the module has " +
                        std::to_string(effect.numPrograms));
    for (const PresetProgram& program : preset.programs)
        if (!preset.opaque && program.values.size() != static_cast<std::size_t>(effect.numParams))
            throw ToolError(path + " holds " + std::to_string(program.values.size()) +
                            " parameter values a program; the module has " + std::to_string(effect.numParams));
}

#if defined(VEXMORA_HOST_LV2)
// An LV2 plug-in's chunk is the one value of its state that is an
// atom:Chunk; the rest of the state stays as the plug-in has it, since a
// value the host does not hand back leaves its part unchanged.
Lv2StateValue stateChunk(Lv2Plugin& plugin)
{
    // The whole state is saved and searched by type. None or several chunks is an error, because
    // it would be unclear which value to move.
    std::vector<Lv2StateValue> state;
    std::string error;
    if (!plugin.saveState(state, error)) throw ToolError(error);
    std::vector<Lv2StateValue> chunks;
    for (Lv2StateValue& value : state)
        if (value.type == LV2_ATOM__Chunk) chunks.push_back(std::move(value));
    if (chunks.size() != 1)
        throw ToolError("the plug-in's state holds " + std::to_string(chunks.size()) +
                        " values of type atom:Chunk, not the one chunk this command moves");
    return chunks.front();
}

// Replaces the plug-in's one chunk with the file's bytes, then reads the state back to judge the
// result. Whether restoreState reported success shapes the printed text, while the exit code
// follows the verdict.
int moveLv2Chunk(Lv2Plugin& plugin, const ChunkOptions& options, const std::vector<std::uint8_t>& loaded)
{
    int exitCode = kExitOk;
    if (!options.loadPath.empty()) {
        const Lv2StateValue before = stateChunk(plugin);
        // Copying the present value keeps its key and type, so only the bytes are exchanged.
        Lv2StateValue value = before;
        value.bytes = loaded;
        std::string error;
        const bool restored = plugin.restoreState({value}, error);
        const LoadVerdict verdict = judgeLoad(before.bytes, loaded, stateChunk(plugin).bytes);
        std::printf("state_restore: %s\n", restored ? "done" : "refused");
        std::printf("chunk_load: %s\n", verdictName(verdict));
        if (verdict == LoadVerdict::refused) {
            std::fprintf(stderr, "vexmora-host: the plug-in refused the chunk in %s (it is unchanged)%s%s\n",
                         options.loadPath.c_str(), restored ? "" : ": ", restored ? "" : error.c_str());
            exitCode = kExitFailure;
        }
    }
    // After a refused load nothing is written, so a file on disk is not replaced by a state the
    // user did not ask for.
    if (!options.savePath.empty() && exitCode == kExitOk) {
        const Lv2StateValue value = stateChunk(plugin);
        writeFileBytes(options.savePath, value.bytes);
        std::printf("chunk_key: %s\n", value.key.c_str());
        std::printf("chunk_size: %zu\n", value.bytes.size());
    }
    return exitCode;
}
#endif

// Compares the end of the path without regard to case, so "A.VSTPRESET" matches too.
bool isVst3PresetPath(const std::string& path)
{
    constexpr char kExtension[] = ".vstpreset";
    // sizeof counts the closing null character as well: 11 minus 1 is 10.
    const std::size_t length = sizeof kExtension - 1;
    // Without this test the subtraction below would wrap around for a path shorter than the
    // extension.
    if (path.size() < length) return false;
    std::string tail = path.substr(path.size() - length);
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == kExtension;
}

// A VST 3 plug-in's chunk is its component's whole state; the controller is
// handed the same bytes, as hosts do on a restore. A .vstpreset file holds
// it in the hosts' container, with the controller's own state beside it.
int moveVst3State(Vst3Plugin& plugin, const ChunkOptions& options, const std::vector<std::uint8_t>& loaded)
{
    // Failure to save is thrown, so the states compared later are real ones and not empty
    // leftovers.
    const auto state = [&plugin] {
        std::vector<std::uint8_t> bytes;
        std::string error;
        if (!plugin.saveState(bytes, error)) throw ToolError(error);
        return bytes;
    };
    int exitCode = kExitOk;
    if (!options.loadPath.empty()) {
        Vst3Preset preset;
        // A plain file is taken whole as the component's state. It has neither class id nor
        // controller state, so the check of the class below does not apply to it.
        preset.component = loaded;
        if (isVst3PresetPath(options.loadPath)) {
            std::string error;
            std::optional<Vst3Preset> read = readVst3Preset(loaded, error);
            if (!read) throw ToolError("cannot read " + options.loadPath + ": " + error);
            // Tested before anything is handed over, so a preset of another class leaves the
            // plug-in as it was.
            if (read->classId != plugin.effect().classId)
                throw ToolError(options.loadPath + " is a preset of the class " + read->classId + ", not of this " +
                                "plug-in's " + plugin.effect().classId);
            preset = std::move(*read);
        }
        const std::vector<std::uint8_t> before = state();
        std::string error;
        bool restored = plugin.loadState(preset.component, error);
        // The controller's own state follows only when the component has accepted its part. A
        // refusal here makes the whole load fail, although the component has changed by then.
        if (restored && preset.controller) restored = plugin.loadControllerState(*preset.controller, error);
        // The verdict rests on the component's state alone; a controller that refuses shows in
        // restored.
        const LoadVerdict verdict = judgeLoad(before, preset.component, state());
        std::printf("set_state: %s\n", restored ? "done" : "refused");
        std::printf("chunk_load: %s\n", verdictName(verdict));
        // Two things count as failure: an unchanged state, and a refusal in words even if the
        // state did change. The note that it is unchanged is added for the first case only.
        if (verdict == LoadVerdict::refused || !restored) {
            std::fprintf(stderr, "vexmora-host: the plug-in refused the state in %s%s%s\n", options.loadPath.c_str(),
                         verdict == LoadVerdict::refused ? " (it is unchanged)" : "", restored ? "" : (": " + error).c_str());
            exitCode = kExitFailure;
        }
    }
    if (!options.savePath.empty() && exitCode == kExitOk) {
        std::vector<std::uint8_t> bytes = state();
        // Printed before the bytes are wrapped, so the size is that of the component's state even
        // when a larger .vstpreset is written.
        std::printf("chunk_size: %zu\n", bytes.size());
        if (isVst3PresetPath(options.savePath)) {
            // The state is moved out of bytes here, and the finished container is put in its place
            // below, so one write serves both kinds of file.
            Vst3Preset preset{plugin.effect().classId, std::move(bytes), std::nullopt};
            std::vector<std::uint8_t> controllerState;
            std::string ignored;
            // As hosts write it: the controller's chunk only where it hands one out.
            if (plugin.saveControllerState(controllerState, ignored)) preset.controller = std::move(controllerState);
            bytes = writeVst3Preset(preset);
        }
        writeFileBytes(options.savePath, bytes);
    }
    return exitCode;
}

// A CLAP plug-in's chunk is its whole state, as its state extension saves
// and loads it.
int moveClapState(ClapPlugin& plugin, const ChunkOptions& options, const std::vector<std::uint8_t>& loaded)
{
    ClapInstance& instance = plugin.instance();
    std::vector<std::uint8_t> before;
    // Read even when nothing is to be loaded, so a plug-in without a saved state is turned away
    // before either option is carried out.
    if (!instance.saveState(before)) throw ToolError("the plug-in saves no state");
    int exitCode = kExitOk;
    if (!options.loadPath.empty()) {
        const bool taken = instance.loadState(loaded);
        std::vector<std::uint8_t> after;
        instance.saveState(after);
        std::printf("state_load: %s\n", taken ? "done" : "refused");
        std::printf("chunk_load: %s\n", verdictName(judgeLoad(before, loaded, after)));
        if (!taken) {
            std::fprintf(stderr, "vexmora-host: the plug-in refused the state in %s\n", options.loadPath.c_str());
            exitCode = kExitFailure;
        }
    }
    if (!options.savePath.empty() && exitCode == kExitOk) {
        std::vector<std::uint8_t> state;
        // The state is read anew, as a load may have changed it since the first reading.
        if (!instance.saveState(state)) throw ToolError("the plug-in could not save its state");
        writeFileBytes(options.savePath, state);
        std::printf("chunk_size: %zu\n", state.size());
    }
    return exitCode;
}

}  // namespace

// Binds the options to fields that are filled in when the command line is parsed, so options has
// to outlive the command. Rules between options that depend on the file names or the plug-in's
// format are left to runChunk.
void defineChunkCommand(CLI::App& command, ChunkOptions& options)
{
    addModuleArgument(command, options.modulePath);
    CLI::Option* bank = command.add_flag("--bank", options.bank, "the bank chunk (every program)");
    CLI::Option* program =
        command
            .add_option("--program", options.program,
                        "the program chunk of this program: its index, counting from 0 (the editor's menu counts "
                        "from 1), or its name")
            ->type_name("N|NAME");
    // The parser turns down both options together; giving neither is caught in runChunk.
    bank->excludes(program);
    command.add_option("--load", options.loadPath, "hand the module this file as its chunk, or load this preset")
        ->type_name("FILE")
        ->transform(toFileArgument);
    command.add_option("--save", options.savePath, "save the chunk the module hands out (after --load)")
        ->type_name("FILE")
        ->transform(toFileArgument);
    command.footer(
        "FILE.fxp and FILE.fxb are the standard program and bank files that hosts exchange (.fxp with --program,\n"
        ".fxb with --bank): saved with the module's chunk, loaded with a chunk or with parameter values. Any other\n"
        "file is the chunk alone, byte for byte.\n"
        "A load is judged by the module's state after it: \"taken\" (its chunk, or its values, are what was\n"
        "loaded), \"partly taken\" (changed, but not to what was loaded) or \"refused\" (unchanged, exit 1).\n"
        "set_chunk_result is the module's own answer.\n"
        "For an LV2 plug-in (--bank only, plain files only) the chunk is the one value of its state of type\n"
        "atom:Chunk: for Vexmora.lv2 the bank chunk, the same bytes as the VST 2 module's. --save writes that\n"
        "value's bytes; --load hands the plug-in a state that holds this value alone, so the rest of its state\n"
        "(the current program) stays as it is.\n"
        "For a VST 3 plug-in (--bank only) the chunk is the component's whole state, handed to the controller\n"
        "as well on --load; a refusal by the component is a refusal (exit 1). FILE.vstpreset is the container\n"
        "hosts keep it in (with the controller's state beside it, and the class id, which must match); any\n"
        "other file is the state alone.");
}

// Returns kExitOk, or kExitFailure when the plug-in did not take the load. Wrong options throw
// UsageError; files that cannot be read or do not fit throw ToolError.
int runChunk(const ChunkOptions& options)
{
    if (!options.bank && options.program.empty()) throw UsageError("give --bank or --program N");
    if (options.loadPath.empty() && options.savePath.empty()) throw UsageError("give --load FILE, --save FILE or both");
    // One flag is enough from here on: exactly one of --bank and --program was given, so no bank
    // means a program.
    const bool programChunk = !options.bank;
    // Both paths are tested, as a wrong extension is as misleading on a load as on a save. For
    // example, --bank with --save a.fxp is turned away.
    for (const std::string* path : {&options.loadPath, &options.savePath}) {
        const PresetKind kind = presetKindForPath(*path);
        if (kind == PresetKind::program && !programChunk)
            throw UsageError(*path + " is a program file: it goes with --program N, not --bank");
        if (kind == PresetKind::bank && programChunk)
            throw UsageError(*path + " is a bank file: it goes with --bank, not --program");
    }
    // Decided from the module's path, so these errors come before the plug-in is loaded.
    if (namesVst3Plugin(options.modulePath)) {
        if (programChunk) throw UsageError("a VST 3 plug-in has no program chunk: its chunk is its whole state (--bank)");
        for (const std::string* path : {&options.loadPath, &options.savePath})
            if (presetKindForPath(*path) != PresetKind::raw)
                throw UsageError(*path + " is a VST 2 preset file; a VST 3 plug-in's state goes to a plain file or a "
                                 ".vstpreset");
    }
    if (namesClapModule(options.modulePath) && programChunk)
        throw UsageError("a CLAP plug-in has no program chunk: its chunk is its whole state (--bank)");
    if (namesLv2Plugin(options.modulePath)) {
        if (programChunk)
            throw UsageError("an LV2 plug-in has no program chunk: its chunk is a value of its whole state (--bank)");
        for (const std::string* path : {&options.loadPath, &options.savePath})
            if (presetKindForPath(*path) != PresetKind::raw)
                throw UsageError(*path + " is a VST 2 preset file; an LV2 plug-in's chunk goes to a plain file");
    }
    const PresetKind loadKind = presetKindForPath(options.loadPath);
    std::vector<std::uint8_t> loaded;
    std::optional<PresetContents> preset;
    if (!options.loadPath.empty()) {
        const bool raw = loadKind == PresetKind::raw;
        // A preset file may be larger than a bare chunk by the room for its header, or the largest
        // chunk could be saved but not loaded again.
        loaded = readFileBytes(options.loadPath, kLargestChunkFile + (raw ? 0 : kPresetHeaderRoom),
                               raw ? "chunk" : "preset file");
        if (loadKind != PresetKind::raw) {
            std::string error;
            preset = readPresetFile(loaded, loadKind, error);
            if (!preset) throw ToolError("cannot read " + options.loadPath + ": " + error);
            // The room for the header could also be filled by the chunk itself. A chunk 100 bytes
            // over the limit with a small header passes the limit on the file and is stopped here.
            if (preset->chunk.size() > kLargestChunkFile)
                throw ToolError("cannot read " + options.loadPath +
                                ": its chunk holds more than 16 MiB, more than any chunk");
            // From here on loaded means the chunk without its header, which is the form the
            // plug-in is given and the verdict compares with.
            loaded = preset->chunk;
        }
    }

    const std::unique_ptr<HostedPlugin> plugin = openPlugin(options.modulePath);
#if defined(VEXMORA_HOST_LV2)
    if (Lv2Plugin* lv2 = plugin->lv2()) return moveLv2Chunk(*lv2, options, loaded);
#endif
    // Each of these calls gives a pointer only for a plug-in of its own format. What gets past
    // them is treated as VST 2 without another test.
    if (Vst3Plugin* vst3 = plugin->vst3()) return moveVst3State(*vst3, options, loaded);
    if (ClapPlugin* clap = plugin->clap()) return moveClapState(*clap, options, loaded);
    PluginInstance& instance = *plugin->vst2();
    const VstInt32 program = programChunk ? findProgram(*plugin, options.program) : 0;
    // A VST 2 program chunk is that of the current program, so the selection has to come before
    // any chunk is read or set.
    if (programChunk) instance.setProgram(program);
    if (preset) checkPresetFits(instance, *preset, options.loadPath);

    int exitCode = kExitOk;
    if (!options.loadPath.empty()) {
        LoadVerdict verdict = LoadVerdict::refused;
        bool nothingToCompare = false;
        if (!preset || preset->opaque) {
            // Read before setChunk, since without the old bytes a refusal could not be told from a
            // partial load.
            const std::vector<std::uint8_t> before = instance.chunk(programChunk).bytes;
            const VstIntPtr result = instance.setChunk(loaded, programChunk);
            const std::vector<std::uint8_t> after = instance.chunk(programChunk).bytes;
            verdict = judgeLoad(before, loaded, after);
            // A module without chunks gives empty bytes before and after, which looks like a
            // refusal. The flag changes the message, not the exit code.
            nothingToCompare = after.empty();
            std::printf("set_chunk_result: %lld\n", static_cast<long long>(result));
        } else {
            std::vector<VstInt32> programs;
            // A program file goes to the chosen program, a bank to the programs from 0 on:
            // --program 5 gives {5}, a bank of three gives {0, 1, 2}.
            for (std::size_t i = 0; i < preset->programs.size(); ++i)
                programs.push_back(programChunk ? program : static_cast<VstInt32>(i));
            // The three lists run over the same programs in the same order, so comparing them
            // whole compares value with value.
            const std::vector<float> before = valuesOf(instance, programs);
            const std::vector<float> values = loadValues(instance, programs, *preset);
            const std::vector<float> after = valuesOf(instance, programs);
            verdict = judgeLoad(before, values, after);
            std::printf("parameters_set: %zu\n", values.size());
        }
        // Reading and setting values has moved the current program, and a loaded chunk may have
        // done so too. A bank's own choice is applied if the file names one; otherwise the program
        // asked for is selected again, which the save below relies on.
        if (preset && preset->currentProgram && options.bank) instance.setProgram(*preset->currentProgram);
        else if (programChunk) instance.setProgram(program);
        std::printf("chunk_load: %s\n", verdictName(verdict));
        if (verdict == LoadVerdict::refused) {
            if (nothingToCompare)
                std::fprintf(stderr,
                             "vexmora-host: the module hands out no chunk, so the load of %s cannot be told "
                             "from a refusal\n",
                             options.loadPath.c_str());
            else
                std::fprintf(stderr, "vexmora-host: the module refused the %s in %s (it is unchanged)\n",
                             preset && !preset->opaque ? "values" : "chunk", options.loadPath.c_str());
            exitCode = kExitFailure;
        }
    }
    if (!options.savePath.empty() && exitCode == kExitOk) {
        const ChunkAnswer answer = instance.chunk(programChunk);
        // An empty answer is an error here, so no empty file is written over an existing one. The
        // size the module answered is part of the message, as it may say more than the missing
        // bytes.
        if (answer.bytes.empty())
            throw ToolError("the module handed out no chunk (size " + std::to_string(answer.size) + ")");
        const AEffect& effect = *instance.effect();
        // The module's id and version go into the header; the id is what checkPresetFits compares
        // when the file is loaded again.
        const PresetOwner owner{effect.uniqueID, effect.version};
        switch (presetKindForPath(options.savePath)) {
        case PresetKind::raw: writeFileBytes(options.savePath, answer.bytes); break;
        case PresetKind::program:
            writeFileBytes(options.savePath,
                           programFile(owner, effect.numParams, instance.programName().text, answer.bytes));
            break;
        case PresetKind::bank:
            writeFileBytes(options.savePath, bankFile(owner, effect.numPrograms, answer.bytes));
            break;
        }
        // This is the size the module answered for the chunk, not the size of the file, which is
        // larger when a preset header is added.
        std::printf("chunk_size: %lld\n", static_cast<long long>(answer.size));
    }
    return exitCode;
}

}  // namespace vsthost::tool
