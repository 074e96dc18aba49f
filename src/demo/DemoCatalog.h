#pragma once

#include <span>

// The fixed vocabulary of the demo organisation: categories, kinds of
// instrument with their makes, brands and makers, and the dictionaries.
namespace tarvex::demo {

// A node of the instrument category tree; code is set on top-level nodes and
// prefixes the instrument codes filed below them.
struct Category
{
    int id;
    int parent;
    const char* name;
    const char* code;
};

struct Make
{
    const char* brand;
    const char* model;
};

// Accessory of a kind; period 0: not calibrated on its own.
struct Accessory
{
    const char* name;
    const char* model;
    int period;
};

// A kind of instrument: one entry of the instrument-name dictionary.
struct Kind
{
    const char* name;
    const char* jianMa;
    int category;
    Make makes[3];
    int period; // months
    int priceLo, priceHi;
    const char* range;
    const char* accuracy;
    const char* grade;
    const char* metrology; // a metrology kind name
    int weight;            // relative frequency
    int accessories;       // index into AccessorySets(), -1: none
};

struct Brand
{
    const char* name;
    const char* jianMa;
    const char* maker;
};

struct Named
{
    const char* name;
    const char* jianMa;
};

struct Agency
{
    const char* name;
    const char* jianMa;
    const char* address;
    const char* tel;
    const char* contact;
};

struct Dealer
{
    const char* name;
    const char* address;
    const char* tel;
};

// A state with its share of instruments in per mille.
struct State
{
    const char* name;
    const char* jianMa;
    int perMille;
};

std::span<const Category> Categories();
std::span<const Kind> Kinds();
std::span<const std::span<const Accessory>> AccessorySets();
std::span<const Brand> Brands();
std::span<const Agency> Agencies();
std::span<const Dealer> Dealers();
std::span<const State> States();
std::span<const Named> Departments(); // using departments
std::span<const Named> ManagingDepartments();
std::span<const Named> StorageLocations();
std::span<const Named> PlacesOfUse();
std::span<const Named> InstrumentClasses(); // J_YiQiLeiBie
std::span<const Named> MetrologyKinds();    // J_JiLiangLeiBie
std::span<const Named> Grades();
std::span<const Named> Accuracies();
std::span<const char* const> Surnames();
std::span<const char* const> GivenNames();

// Texts of the records.
std::span<const char* const> RepairCauses();
std::span<const char* const> RepairWorks();
std::span<const char* const> MaintenanceWorks();
std::span<const char* const> Remarks();
std::span<const char* const> Documents();
std::span<const char* const> LossRemarks();

} // namespace tarvex::demo
