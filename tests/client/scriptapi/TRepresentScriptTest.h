#pragma once

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SLogicEnv.h"
#include "client/logic/movie/SRepresentUnit.h"
#include "tests/client/logic/movie/TSceneRecorder.h"
#include "tests/client/scriptapi/ClientScriptTestSupport.h"

// The Client environment over a recording graphics facade: animated nodes from 300, effects from
// 500, the units' node callback installed. Scripts find the Lua function `Names(class)`, the
// sorted function names of a class table joined by spaces.
class TRepresentScriptTest : public ClientScriptTest
{
protected:
    using Calls = std::vector<std::string>;
    using Cases = std::vector<std::pair<std::string, std::string>>;

    void SetUp() override
    {
        graphic.NextAnimation = 300;
        SLogicEnv::Get().logicGraphic = &graphic;
        SRepresentUnit::InstallNodeCallback();
        Run("function Names(class) local list = {} for k, v in pairs(class) do "
            "  if type(v) == 'function' and k:sub(1, 2) ~= '__' then list[#list + 1] = k end end "
            "  table.sort(list) return table.concat(list, ' ') end");
    }

    void TearDown() override
    {
        // Units the scripts still hold give their nodes back before the facade goes.
        Run("collectgarbage('collect')");
        SRepresentUnit::RemoveNodeCallback();
        SLogicEnv::Get().logicGraphic = nullptr;
    }

    Calls TakeCalls()
    {
        Calls calls;
        calls.swap(graphic.Calls);
        return calls;
    }

    // Runs `code` and expects exactly `calls` of the facade.
    void ExpectCalls(const std::string& code, const Calls& calls)
    {
        TakeCalls();
        Run(code);
        EXPECT_EQ(TakeCalls(), calls) << code;
    }

    void ExpectAll(const Cases& cases)
    {
        for (const auto& [code, value] : cases)
            EXPECT_EQ(Eval(code), value) << code;
    }

    void ExpectErrors(const Cases& cases)
    {
        for (const auto& [code, error] : cases)
        {
            const std::string message = ErrorOf(code);
            EXPECT_NE(message.find(error), std::string::npos) << code << "\n" << message;
        }
    }

    // The names the generated open function registers in the class table `className`, in
    // registration order (functions and constants; a name registered twice appears twice).
    static std::vector<std::string> Registrations(const std::string& className)
    {
        std::istringstream lines(GeneratedSource());
        const std::string begin = "tolua_beginmodule(tolua_S,\"" + className + "\");";
        const std::regex member("tolua_(function|constant)\\(tolua_S,\"([^\"]+)\",");
        std::vector<std::string> names;
        std::string line;
        bool inClass = false;
        std::smatch match;
        while (std::getline(lines, line))
        {
            if (line.find(begin) != std::string::npos)
                inClass = true;
            else if (inClass && line.find("tolua_endmodule(tolua_S);") != std::string::npos)
                inClass = false;
            else if (inClass && std::regex_search(line, match, member))
                names.push_back(match[2].str());
        }
        return names;
    }

    // The classes the generated open function registers, in registration order.
    static std::vector<std::string> ClassOrder()
    {
        const std::string source = GeneratedSource();
        const std::regex cclass("tolua_cclass\\(tolua_S,\"([^\"]+)\",");
        std::vector<std::string> names;
        for (auto it = std::sregex_iterator(source.begin(), source.end(), cclass);
             it != std::sregex_iterator(); ++it)
        {
            // Each class is registered once per branch of the generator's __cplusplus test.
            if (names.empty() || names.back() != (*it)[1].str())
                names.push_back((*it)[1].str());
        }
        return names;
    }

    static std::string GeneratedSource()
    {
        std::ifstream in(TOLVEK_CLIENT_ALL_SOURCE);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_FALSE(text.str().empty()) << TOLVEK_CLIENT_ALL_SOURCE;
        return text.str();
    }

    TSceneRecorder graphic;
};
