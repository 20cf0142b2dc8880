#pragma once

// The choices with which the user last started a calculation, per estimating method, so that
// switching method and back restores the panel. Indexes are combo-box item indexes; all zero
// and false at first. Lives only while the program runs.
class CCalcConditionData {
public:
    int GetBugakariCostItem() const { return bugakariCostItem; }
    void SetBugakariCostItem(int v) { bugakariCostItem = v; }
    int GetBugakariHaulType() const { return bugakariHaulType; }
    void SetBugakariHaulType(int v) { bugakariHaulType = v; }
    bool GetBugakariDid() const { return bugakariDid; }
    void SetBugakariDid(bool v) { bugakariDid = v; }
    int GetPackageCostItem() const { return packageCostItem; }
    void SetPackageCostItem(int v) { packageCostItem = v; }
    int GetPackageHaulType() const { return packageHaulType; }
    void SetPackageHaulType(int v) { packageHaulType = v; }
    int GetPackageDebrisWork() const { return packageDebrisWork; }
    void SetPackageDebrisWork(int v) { packageDebrisWork = v; }
    int GetPackageLoading() const { return packageLoading; }
    void SetPackageLoading(int v) { packageLoading = v; }
    int GetPackageLoadClass() const { return packageLoadClass; }
    void SetPackageLoadClass(int v) { packageLoadClass = v; }
    int GetPackageRefuseType() const { return packageRefuseType; }
    void SetPackageRefuseType(int v) { packageRefuseType = v; }
    bool GetPackageDumpTruckBrought() const { return packageDumpTruckBrought; }
    void SetPackageDumpTruckBrought(bool v) { packageDumpTruckBrought = v; }
    bool GetPackageDid() const { return packageDid; }
    void SetPackageDid(bool v) { packageDid = v; }

private:
    int bugakariCostItem = 0;
    int bugakariHaulType = 0;
    bool bugakariDid = false;
    int packageCostItem = 0;
    int packageHaulType = 0;
    int packageDebrisWork = 0;
    int packageLoading = 0;
    int packageLoadClass = 0;
    int packageRefuseType = 0;
    bool packageDumpTruckBrought = false;
    bool packageDid = false;
};
