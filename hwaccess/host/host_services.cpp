#include "hwaccess/host/host_services.h"

static const sorva_host_services_s *installed_host = &platform_host_services;

extern "C" void sorva_set_host_services(const sorva_host_services_s *host)
{
    installed_host = host ? host : &platform_host_services;
}

extern "C" const sorva_host_services_s *sorva_host_services(void)
{
    return installed_host;
}

extern "C" const sorva_host_services_s *sorva_default_host_services(void)
{
    return &platform_host_services;
}

extern "C" void sorva_console_wait_key(void)
{
    installed_host->wait_key(installed_host->ctx);
}
