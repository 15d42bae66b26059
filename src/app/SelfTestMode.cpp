/*
 * Passes the self-test its arguments and this process's environment, returning its status.
 */
#include "Modes.h"

#include "app/AcceptanceSelfTest.h"
#include "app/ProcessEnvironment.h"

int runAcceptanceSelfTest(const std::vector<std::string>& arguments)
{
    return movlet::AcceptanceSelfTest::run(arguments, movlet::processEnvironment());
}
